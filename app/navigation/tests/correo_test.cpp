/*
 * Tests mail export. adjunto_correo writes the project, in the form that Cpeticion_correo.modo
 * asks for, to a file named after the project in carpeta_adjuntos(). envia_correo_proyecto then
 * hands that file to the mail program that PATH finds. Both tests are skipped when es_pg() is
 * true.
 */
#include "app/navigation/correo.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/budget/traslada.h"
#include "framework/core/mem.h"
#include "framework/sys/arczip.h"
#include "navegacion_prueba.h"
#include "platform/mail/Cmapi.h"

namespace fs = std::filesystem;

using Correo = Obra;

TEST_P(Correo, AttachmentsAreMadeApartAndHandedToTheMailProgram)
{
    if (es_pg())
        GTEST_SKIP() << "the project file modes need a project file";
    // A user file with the name an attachment takes is never touched.
    std::ofstream(m_dir / "obra.bc3") << "mio";
    Ctraslada modos;
    struct Caso {
        int modo;
        const char* extension;
    };
    for (const Caso c : {Caso{CORREO_PROYECTO, ".qub"}, Caso{CORREO_BC3, ".bc3"},
                         Caso{CORREO_QUZ, ".quz"}, Caso{CORREO_BCZ, ".bcz"},
                         Caso{CORREO_SELECCION, ".bc3"}, Caso{CORREO_SELECCION_BCZ, ".bcz"}}) {
        SCOPED_TRACE(c.modo);
        Cpeticion_correo p;
        p.modo = c.modo;
        p.conceptos = {c01};
        p.lineas = {0};
        std::string adjunto;
        ASSERT_EQ(adjunto_correo(m_doc, p, modos, adjunto), 0) << ultimo_error;
        EXPECT_EQ(fs::path(adjunto).parent_path(), fs::path(carpeta_adjuntos()));
        EXPECT_EQ(fs::path(adjunto).filename().string(), std::string("obra") + c.extension);
        EXPECT_GT(fs::file_size(adjunto), 0u);
        // The .quz attachment must open as a zip archive that holds obra.qub.
        if (c.modo == CORREO_QUZ) {
            Carczip z;
            ASSERT_EQ(z.abre(adjunto.c_str()), 0);
            EXPECT_GE(z.busca("obra.qub"), 0);
        }
    }
    // obra.bc3 beside the project still reads "mio", which shows that every attachment went to
    // carpeta_adjuntos() only.
    std::ifstream l(m_dir / "obra.bc3");
    std::string t;
    std::getline(l, t);
    EXPECT_EQ(t, "mio");
    EXPECT_TRUE(m_doc.abierto) << "the project stays open";

    Cpeticion_correo mal;
    // Mode 9 is refused, and ultimo_error names the unknown send mode.
    mal.modo = 9;
    std::string adjunto;
    EXPECT_NE(adjunto_correo(m_doc, mal, modos, adjunto), 0);
    EXPECT_NE(std::string(ultimo_error).find("Modo de envío desconocido"), std::string::npos);
}

TEST_P(Correo, TheMailLayerSeesRecipientSubjectAndAttachment)
{
    if (es_pg())
        GTEST_SKIP() << "the project file modes need a project file";
    // A fake mail program first in the path: it notes its arguments and whether the
    // attachment is there when it is called.
    const fs::path bin = m_dir / "bin";
    fs::create_directories(bin);
    const fs::path nota = m_dir / "xdg-email.txt";
    {
        std::ofstream s(bin / "xdg-email");
        // The script writes each argument on its own line into nota. It then walks the arguments
        // again and appends EXISTE when the value after --attach is an existing file.
        s << "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > '" << nota.string()
          << "'\nwhile [ $# -gt 0 ]; do if [ \"$1\" = --attach ]; then test -f \"$2\" && echo "
             "EXISTE >> '"
          << nota.string() << "'; fi; shift; done\n";
    }
    // Makes the script executable, so the shell can run it as xdg-email.
    fs::permissions(bin / "xdg-email", fs::perms::owner_all);
    const std::string antes = std::getenv("PATH") ? std::getenv("PATH") : "";
    // Puts bin ahead of the old PATH. It is restored right after the call and before the first
    // ASSERT, so a failure does not leave it changed.
    setenv("PATH", (bin.string() + ":" + antes).c_str(), 1);
    Ctraslada modos;
    Cpeticion_correo p;
    p.modo = CORREO_BC3;
    std::string adjunto;
    ASSERT_EQ(adjunto_correo(m_doc, p, modos, adjunto), 0) << ultimo_error;
    const int r = envia_correo_proyecto(m_doc, adjunto, Cconfig_correo{});
    setenv("PATH", antes.c_str(), 1);
    ASSERT_EQ(r, 0) << ultimo_error;
    std::ifstream l(nota);
    std::stringstream s;
    s << l.rdbuf();
    const std::string t = s.str();
    // The subject is the project name "obra" and the attachment path is passed after --attach. A
    // default Cconfig_correo adds an argument that reads address.
    EXPECT_NE(t.find("--subject\nobra\n"), std::string::npos) << t;
    EXPECT_NE(t.find("--attach\n" + adjunto + "\n"), std::string::npos) << t;
    EXPECT_NE(t.find("\naddress\n"), std::string::npos) << t;
    EXPECT_NE(t.find("EXISTE"), std::string::npos) << t;
    EXPECT_TRUE(fs::exists(adjunto)) << "kept after the hand-over";
}

MOTORES_BD(Correo);
