// The FTP object against a server the test starts on 127.0.0.1.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "framework/script/Cscript.h"
#include "framework/sys/internet.h"

extern char** environ;
namespace fs = std::filesystem;

namespace
{
// The local FTP server script, in the test data folder.
std::string ftp_local()
{
    // The data folder comes from CUBREL_DATOS_PRUEBA, or the current folder when it is unset.
    const char* d = std::getenv("CUBREL_DATOS_PRUEBA");
    return std::string(d ? d : ".") + "/ftp_local.py";
}

// Starts python3 with the script, the folder to serve, user "u" and password "p". The server's
// standard output goes into a pipe, and the first integer read from it is taken as the port. A
// port of 0 means no server was started, and the tests then skip.
struct Servidor {
    pid_t pid = -1;
    int puerto = 0;
    fs::path carpeta;
    explicit Servidor(const fs::path& c) : carpeta(c)
    {
        int tubo[2];
        if (::pipe(tubo) != 0)
            return;
        posix_spawn_file_actions_t a;
        posix_spawn_file_actions_init(&a);
        posix_spawn_file_actions_adddup2(&a, tubo[1], 1);
        // The child keeps only the write end, on its standard output.
        posix_spawn_file_actions_addclose(&a, tubo[0]);
        std::string py = "/usr/bin/python3", guion = ftp_local(), dir = c.string();
        char* argv[] = {
            py.data(), guion.data(), dir.data(), const_cast<char*>("u"), const_cast<char*>("p"),
            nullptr};
        if (posix_spawn(&pid, argv[0], &a, nullptr, argv, environ) != 0)
            pid = -1;
        posix_spawn_file_actions_destroy(&a);
        ::close(tubo[1]);
        // The write end was closed just above. That lets fscanf see end of file, and leave puerto
        // at 0, if the server exits without printing a port.
        FILE* f = ::fdopen(tubo[0], "r");
        if (f && std::fscanf(f, "%d", &puerto) != 1)
            puerto = 0;
        if (f)
            std::fclose(f);
    }
    // SIGTERM is followed by waitpid so the server process is reaped before the folders are
    // removed.
    ~Servidor()
    {
        if (pid > 0) {
            ::kill(pid, SIGTERM);
            ::waitpid(pid, nullptr, 0);
        }
    }
};

struct Host_ftp : Cscript {
    void fin_ejecucion() override {}
};
} // namespace

TEST(ftp, abre_sube_lista_baja_renombra_y_borra_en_un_servidor_local)
{
    if (!fs::exists("/usr/bin/python3"))
        GTEST_SKIP() << "python3 is not installed";
    // The process id in the name keeps parallel runs apart, and removing the folder first drops
    // leftovers from a crashed run.
    fs::path raiz = fs::temp_directory_path() / ("ftp_" + std::to_string(::getpid()));
    fs::remove_all(raiz);
    fs::create_directories(raiz / "srv");
    fs::create_directories(raiz / "loc");
    std::ofstream(raiz / "loc/local.txt") << "desde archivo";
    Servidor s(raiz / "srv");
    if (s.puerto == 0)
        GTEST_SKIP() << "no FTP server (python3-pyftpdlib)";
    std::string loc = (raiz / "loc").string() + "/";
    // writeline prints its values separated by tabs and ending in "\r\n". With 1 as the third
    // argument, put sends the text itself, so 'hola\nmundo' is 10 bytes. The local file holds
    // "desde archivo", 13 bytes.
    std::string codigo = "var loc = '" + loc +
                         "';\n"
                         "var f = Cftp();\n"
                         "writeline(f.open('ftp://127.0.0.1:" +
                         std::to_string(s.puerto) +
                         "/', 'u', 'p'), f.cd());\n"
                         "writeline(f.put('hola\\nmundo', 'a.txt', 1), f.put(loc + 'local.txt', "
                         "'b.txt'), f.md('sub'), f.put('x', 'sub/c.txt', 1));\n"
                         "writeline(f.cd());\n"
                         "f.cd('/');\n"
                         "var l = f.ls('*').sort();\n"
                         "for (var i = 0; i < l.length; i++) writeline(l[i][0], l[i][1], l[i][2], "
                         "l[i][3] > 20200101);\n"
                         "writeline(f.get('a.txt'), f.get('b.txt', loc + 'bajado.txt'), arclee(loc "
                         "+ 'bajado.txt'));\n"
                         "writeline(f.ren('a.txt', 'z.txt'), f.del('b.txt'), f.ls('*.txt').length, "
                         "f.ls('*.txt')[0][0]);\n"
                         "writeline(f.get('no.txt') != 0, erro().indexOf('FtpOpenFile') == 0);\n"
                         "f.close();\n";
    Host_ftp h;
    Cdato r;
    ASSERT_EQ(h.ejecuta_archivo("ftp.xjs", codigo.c_str(), "", nullptr, &r), 0) << ultimo_error;
    // Each listed row gives the name, 1 in the second column for the folder, the size, and 1 when
    // the date is after 20200101. After the rename and delete, only z.txt remains among the .txt
    // files. The last line shows that get of a missing file fails and that erro() starts with
    // FtpOpenFile.
    EXPECT_EQ(std::string(h.salida.texto()), "\t/\r\n"
                                             "\t\t\t\r\n"
                                             "/sub\r\n"
                                             "a.txt\t\t10\t1\r\n"
                                             "b.txt\t\t13\t1\r\n"
                                             "sub\t1\t\t1\r\n"
                                             "hola\nmundo\t\tdesde archivo\r\n"
                                             "\t\t1\tz.txt\r\n"
                                             "1\t1\r\n")
        << h.salida.texto() << "\n"
        << ultimo_error;
    fs::remove_all(raiz);
}

// The internet class under the object: listings of one kind in text order, counts, and a
// remote folder tree copied into a local folder.
TEST(ftp, listados_por_tipo_y_copia_de_una_carpeta_remota)
{
    if (!fs::exists("/usr/bin/python3"))
        GTEST_SKIP() << "python3 is not installed";
    fs::path raiz = fs::temp_directory_path() / ("ftpc_" + std::to_string(::getpid()));
    fs::remove_all(raiz);
    // The remote tree is obra with b.txt, A.txt and the folder planos holding p1.dxf.
    fs::create_directories(raiz / "srv/obra/planos");
    std::ofstream(raiz / "srv/obra/b.txt") << "bb";
    std::ofstream(raiz / "srv/obra/A.txt") << "a";
    std::ofstream(raiz / "srv/obra/planos/p1.dxf") << "0\nEOF\n";
    Servidor s(raiz / "srv");
    if (s.puerto == 0)
        GTEST_SKIP() << "no FTP server (python3-pyftpdlib)";
    Cinternet red;
    ASSERT_EQ(red.ftp_abre(("ftp://127.0.0.1:" + std::to_string(s.puerto) + "/").c_str(), "u", "p"),
              0)
        << ultimo_error;
    std::vector<std::string> nombres;
    // Kind 0 lists files and kind 1 folders, in text order, so "A.txt" comes before "b.txt".
    // cuenta_ftp counts both kinds, giving 3.
    ASSERT_EQ(red.nombres_ftp("/obra/*", 0, nombres), 0) << ultimo_error;
    EXPECT_EQ(nombres, (std::vector<std::string>{"A.txt", "b.txt"}));
    nombres.clear();
    ASSERT_EQ(red.nombres_ftp("/obra/*", 1, nombres), 0);
    EXPECT_EQ(nombres, (std::vector<std::string>{"planos"}));
    EXPECT_EQ(red.cuenta_ftp("/obra/*"), 3);

    Clis salida(1);
    // The copy writes its progress to salida_lista. It is pointed at a local list to capture the
    // log, and put back afterwards so nothing writes to the list once it goes out of scope.
    Clis* antes = salida_lista;
    salida_lista = &salida;
    const fs::path copia = raiz / "copia";
    EXPECT_EQ(red.baja_carpeta("/obra", copia.string().c_str()), 0) << ultimo_error;
    salida_lista = antes;
    // The subfolder must be copied as well, with the file's bytes unchanged.
    std::ifstream f(copia / "planos/p1.dxf");
    std::string t((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    EXPECT_EQ(t, "0\nEOF\n");
    EXPECT_TRUE(fs::exists(copia / "b.txt"));
    const std::string log(salida.texto() ? salida.texto() : "");
    EXPECT_NE(log.find("Copiando p1.dxf"), std::string::npos) << log;
    red.cierra();
    fs::remove_all(raiz);
}
