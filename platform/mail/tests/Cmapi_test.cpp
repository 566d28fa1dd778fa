/*
 * Google tests that run Cmapi against a throwaway Maildir in the temp folder, named with the
 * process id. For each test, the fixture builds the folder fresh with three messages, and the
 * leading numbers of their names (1000, 2000, 3000) set the arrival order across cur/ and new/.
 * The first message has CRLF lines and all headers, the second has LF lines and a folded subject,
 * the third has only a subject. The folder is removed after each test.
 */
#include "platform/mail/Cmapi.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

namespace fs = std::filesystem;

struct Buzon : ::testing::Test {
    fs::path dir = fs::temp_directory_path() / ("buzon_" + std::to_string(::getpid()));
    void SetUp() override
    {
        // Clears leftovers from an earlier run with the same process id.
        fs::remove_all(dir);
        fs::create_directories(dir / "new");
        fs::create_directories(dir / "cur");
        fs::create_directories(dir / "tmp");
        // The ":2,S" suffix is part of the file name, so it is also part of the message id.
        escribe("cur/1000.a:2,S", "From: Ana <ana@x>\r\nTo: yo@x\r\nSubject: uno\r\nDate: Mon, 1 "
                                  "Jan 2024\r\n\r\ncuerpo 1\r\n");
        // The subject's second line starts with spaces, so it continues the header and the subject
        // reads "dos  sigue".
        escribe("new/2000.b", "From: Luis <l@x>\nSubject: dos\n  sigue\n\ncuerpo 2\n");
        escribe("new/3000.c", "Subject: tres\n\ncuerpo 3\n");
    }
    void TearDown() override { fs::remove_all(dir); }
    void escribe(const char* n, const char* t) { std::ofstream(dir / n, std::ios::binary) << t; }
};

TEST_F(Buzon, lee_cada_mensaje_una_vez_en_orden_de_llegada_y_sin_marcarlo)
{
    Cmapi m({dir.string(), "", "", "", ""});
    std::string id, ids;
    std::vector<std::string> asuntos;
    // id is both the previous and the next message. Starting from "", the loop visits all three
    // messages and stops on MAPI_E_NO_MESSAGES.
    while (m.busca_siguiente(id, id) == MAPI_CORRECTO) {
        Cmensaje_correo c;
        ASSERT_EQ(m.lee(id, c), MAPI_CORRECTO);
        asuntos.push_back(c.asunto);
    }
    EXPECT_EQ(asuntos, (std::vector<std::string>{"uno", "dos  sigue", "tres"}));
    // Reading did not move the message out of new/.
    EXPECT_TRUE(fs::exists(dir / "new/2000.b")); // still unread
    Cmensaje_correo c;
    ASSERT_EQ(m.lee("cur/1000.a:2,S", c), MAPI_CORRECTO);
    EXPECT_EQ(c.de, "Ana <ana@x>");
    EXPECT_EQ(c.fecha, "Mon, 1 Jan 2024");
    EXPECT_EQ(c.texto, "cuerpo 1\r\n");
}

TEST_F(Buzon, elimina_por_identificador_y_rechaza_rutas_fuera_del_buzon)
{
    Cmapi m({dir.string(), "", "", "", ""});
    EXPECT_EQ(m.elimina("new/2000.b"), MAPI_CORRECTO);
    EXPECT_FALSE(fs::exists(dir / "new/2000.b"));
    // An id that climbs out of the mailbox is refused.
    EXPECT_EQ(m.elimina("../fuera"), MAPI_E_INVALID_MESSAGE);
    std::string id;
    // With 2000 deleted, the message after the first is 3000.
    EXPECT_EQ(m.busca_siguiente("cur/1000.a:2,S", id), MAPI_CORRECTO);
    EXPECT_EQ(id, "new/3000.c");
    EXPECT_EQ(m.busca_siguiente("new/3000.c", id), MAPI_E_NO_MESSAGES);
}

TEST_F(Buzon, compone_mime_con_adjunto_y_cabeceras_codificadas)
{
    escribe("adj.bin", "ABC");
    // The server address is never contacted: compone only builds text, and both envia calls below
    // fail their checks before connecting.
    Cmapi m({dir.string(), "smtp://127.0.0.1:1", "", "", "yo@x"});
    std::string t =
        m.compone("Jos\xC3\xA9", "j@x", "A\xC3\xB1o", "hola", (dir / "adj.bin").string(), "F");
    EXPECT_NE(t.find("To: =?UTF-8?B?Sm9zw6k=?= <j@x>\r\n"), std::string::npos) << t;
    EXPECT_NE(t.find("Subject: =?UTF-8?B?QcOxbw==?=\r\n"), std::string::npos);
    EXPECT_NE(t.find("multipart/mixed; boundary=\"F\""), std::string::npos);
    // The three bytes of adj.bin form one base64 group, the last line before the closing boundary.
    EXPECT_NE(t.find("QUJD\r\n--F--"), std::string::npos); // the attachment, base64
    std::string error;
    // A line break in the address is refused as a recipient error.
    EXPECT_EQ(m.envia("x", "a@b\r\nBcc: c@d", "s", "t", "", error), MAPI_E_FAILURE);
    EXPECT_EQ(m.envia("x", "a@b", "s", "t", "/no/existe", error), MAPI_E_ATTACHMENT_NOT_FOUND);
}

TEST_F(Buzon, busca_por_asunto_exacto_y_dice_si_hay_ruta_de_correo)
{
    Cmapi m({dir.string(), "", "", "", ""});
    std::string id;
    Cmensaje_correo c;
    ASSERT_EQ(m.busca_asunto("tres", id, c), MAPI_CORRECTO);
    EXPECT_EQ(id, "new/3000.c");
    EXPECT_EQ(c.texto, "cuerpo 3\n");
    // Matching is case-sensitive.
    EXPECT_EQ(m.busca_asunto("TRES", id, c), 1);
    EXPECT_EQ(m.busca_asunto("dos", id, c), 1); // a subject is matched whole
    EXPECT_TRUE(Cmapi({dir.string(), "smtp://localhost:2525", "", "", ""}).instalado());
    const char* antes = std::getenv("PATH");
    const std::string guardado = antes ? antes : "";
    ::setenv("PATH", dir.c_str(), 1); // no mail program there
    EXPECT_FALSE(m.instalado());
    ::setenv("PATH", guardado.c_str(), 1);
}
