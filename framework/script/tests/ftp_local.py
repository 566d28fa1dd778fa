#!/usr/bin/python3
# A throwaway FTP server for the tests: 127.0.0.1 on a free port, one user over a folder.
# Prints the port on its first line, then serves until killed or until its parent is gone.
import logging
import os
import sys
import threading
import time

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer

carpeta, usuario, clave = sys.argv[1:4]
logging.basicConfig(level=logging.ERROR)
autoriza = DummyAuthorizer()
autoriza.add_user(usuario, clave, carpeta, perm="elradfmwMT")
FTPHandler.authorizer = autoriza
servidor = FTPServer(("127.0.0.1", 0), FTPHandler)
print(servidor.address[1], flush=True)


def vigila(padre):
    while os.getppid() == padre:
        time.sleep(0.5)
    os._exit(0)


threading.Thread(target=vigila, args=(os.getppid(),), daemon=True).start()
servidor.serve_forever()
