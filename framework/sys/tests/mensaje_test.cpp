/*
 * Tests mail reading and saving. lee_mensaje_eml parses a MIME message and lee_mensaje reads an
 * MSG compound file; both fill the same Cmensaje_leido with decoded header fields, recipient
 * lists, body and attachments. guarda_adjunto writes an attachment under a name cleaned by
 * nombre_adjunto_seguro. Ccorreo and es_correo read a mail file by path and recognise mail names.
 */
#include "framework/sys/mensaje.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "framework/sys/intern/compuesto.h"
#include "framework/sys/tests/carpeta_prueba.h"

namespace
{

// A message with CC, two attachments of 2047 and 2048 bytes and one named "../x.exe".
std::string eml()
{
    // 2047 and 2048 sit on either side of the point where texto_tamano switches from bytes to Kb.
    std::string a2047(2047, 'a'), a2048(2048, 'b');
    return "From: =?UTF-8?Q?Jos=C3=A9_P=C3=A9rez?= <jose@obra.es>\r\n"
           "To: Ana <ana@obra.es>\r\n"
           "Cc: Luis <luis@obra.es>, maria@obra.es\r\n"
           "Subject: =?ISO-8859-1?Q?Certificaci=F3n_de_marzo?=\r\n"
           "Date: Mon, 14 Dec 2026 10:30:00 +0000\r\n"
           "MIME-Version: 1.0\r\n"
           "Content-Type: multipart/mixed; boundary=\"XX\"\r\n\r\n"
           "--XX\r\nContent-Type: text/plain; charset=ISO-8859-1\r\n"
           "Content-Transfer-Encoding: quoted-printable\r\n\r\nAdjunto la certificaci=F3n.\r\n"
           "--XX\r\nContent-Type: application/octet-stream\r\n"
           "Content-Disposition: attachment; filename=\"a.txt\"\r\n\r\n" +
           a2047 +
           "\r\n--XX\r\nContent-Type: application/octet-stream\r\n"
           "Content-Disposition: attachment; filename=\"b.txt\"\r\n\r\n" +
           a2048 +
           "\r\n--XX\r\nContent-Type: application/octet-stream\r\n"
           "Content-Transfer-Encoding: base64\r\n"
           "Content-Disposition: attachment; filename=\"../x.exe\"\r\n\r\n"
           "IyEvYmluL3NoCnRvdWNoIC90bXAvY3VicmVsX3B3bmVkCg==\r\n"
           "--XX--\r\n";
}

// Builds a stream node holding the given bytes, for assembling a compound file in memory.
std::unique_ptr<compuesto::Nodo> flujo(const std::string& nombre, const std::string& bytes)
{
    auto n = std::make_unique<compuesto::Nodo>();
    n->nombre = nombre;
    n->datos.assign(bytes.begin(), bytes.end());
    return n;
}

// Widens ASCII to UTF-16LE and appends a two-byte terminator, the form used below for the 001F
// streams.
std::string utf16(const std::string& ascii)
{
    std::string r;
    for (char c : ascii)
        r += c, r += '\0';
    return r + std::string(2, '\0');
}

} // namespace

TEST(Mensaje, EmlHeaderBodyAndAttachments)
{
    Cmensaje_leido m;
    ASSERT_EQ(lee_mensaje_eml(eml(), m), 0);
    // Encoded words in both UTF-8 and ISO-8859-1 decode to the same Latin-1 bytes.
    EXPECT_EQ(m.asunto, "Certificaci\xF3n de marzo");
    EXPECT_EQ(m.remitente, "Jos\xE9 P\xE9rez");
    // Recipients show the display name when there is one and the bare address otherwise, joined
    // with ; and a blank.
    EXPECT_EQ(une_destinatarios(m.para), "Ana"); // one recipient, no "; "
    EXPECT_EQ(une_destinatarios(m.copia), "Luis; maria@obra.es");
    EXPECT_EQ(m.fecha.substr(6, 4), "2026");
    EXPECT_EQ(m.texto,
              "Adjunto la certificaci\xF3n."); // the line end before "--XX" is the boundary's
    ASSERT_EQ(m.adjuntos.size(), 3u);
    EXPECT_EQ(texto_tamano(m.adjuntos[0].tam()), "2047 bytes");
    EXPECT_EQ(texto_tamano(m.adjuntos[1].tam()), "2 Kb");
    EXPECT_EQ(m.adjuntos[2].nombre, "../x.exe");
}

TEST(Mensaje, AttachmentsAreSavedUnderPlainNamesAndNeverRun)
{
    CarpetaPrueba t;
    Cmensaje_leido m;
    ASSERT_EQ(lee_mensaje_eml(eml(), m), 0);
    std::string ruta;
    ASSERT_EQ(guarda_adjunto(m.adjuntos[2], t.ruta(), &ruta), 0);
    EXPECT_EQ(ruta, t / "x.exe"); // inside the chosen folder, not beside it
    struct stat st {
    };
    ASSERT_EQ(stat(ruta.c_str(), &st), 0);
    // The saved file has no execute bits, whatever its name says.
    EXPECT_EQ(st.st_mode & 0111, 0u); // not executable
    EXPECT_FALSE(std::filesystem::exists("/tmp/cubrel_pwned"));
    // A second save never replaces the first.
    ASSERT_EQ(guarda_adjunto(m.adjuntos[2], t.ruta(), &ruta), 0);
    // The copy number goes before the extension, so x.exe becomes x (1).exe.
    EXPECT_EQ(ruta, t / "x (1).exe");

    struct Caso {
        const char* nombre;
        const char* seguro;
    };
    const Caso CASOS[] = {{"../x.exe", "x.exe"},     {"C:\\Windows\\a.bat", "a.bat"},
                          {"/etc/passwd", "passwd"}, {"..", "adjunto"},
                          {".bashrc", "bashrc"},     {"a\nb.txt", "ab.txt"},
                          {"", "adjunto"},           {"informe final.pdf", "informe final.pdf"}};
    for (const Caso& c : CASOS)
        EXPECT_EQ(nombre_adjunto_seguro(c.nombre), c.seguro) << c.nombre;
}

TEST(Mensaje, MsgReadThroughTheCompoundFile)
{
    CarpetaPrueba t;
    compuesto::Nodo raiz;
    raiz.almacen = true;
    // Each stream's tag picks the field it fills, as the checks below show. The 001F streams hold
    // UTF-16 text, while the 001E sender bytes are kept as they are.
    raiz.hijos.push_back(flujo("__substg1.0_0037001F", utf16("Presupuesto")));
    raiz.hijos.push_back(flujo("__substg1.0_0C1A001E", std::string("Jos\xE9")));
    raiz.hijos.push_back(flujo("__substg1.0_0E04001F", utf16("Ana; Luis")));
    raiz.hijos.push_back(flujo("__substg1.0_1000001F", utf16("Hola")));
    auto adjunto = std::make_unique<compuesto::Nodo>();
    // Attachments are sub-storages; this one holds a file name and 3000 bytes of data.
    adjunto->nombre = "__attach_version1.0_#00000000";
    adjunto->almacen = true;
    adjunto->hijos.push_back(flujo("__substg1.0_3707001F", utf16("plano.dxf")));
    adjunto->hijos.push_back(flujo("__substg1.0_37010102", std::string(3000, 'x')));
    raiz.hijos.push_back(std::move(adjunto));
    ASSERT_EQ(compuesto::graba(t / "m.msg", raiz), 0u);

    Cmensaje_leido m;
    ASSERT_EQ(lee_mensaje((t / "m.msg").c_str(), m), 0);
    EXPECT_EQ(m.asunto, "Presupuesto");
    EXPECT_EQ(m.remitente, "Jos\xE9");
    // The recipients text is split at ; into separate names.
    EXPECT_EQ(m.para, (std::vector<std::string>{"Ana", "Luis"}));
    EXPECT_EQ(m.texto, "Hola");
    ASSERT_EQ(m.adjuntos.size(), 1u);
    EXPECT_EQ(m.adjuntos[0].nombre, "plano.dxf");
    // 3000 bytes shows as 2 Kb, so the size is rounded down: 3000 / 1024 = 2.
    EXPECT_EQ(texto_tamano(m.adjuntos[0].tam()), "2 Kb");
}

TEST(Mensaje, ReaderAndNameTest)
{
    CarpetaPrueba t;
    t.escribe("a.eml", eml());
    Ccorreo c((t / "a.eml").c_str());
    ASSERT_EQ(c.lee(), 0);
    EXPECT_EQ(c.para, "Ana");
    EXPECT_EQ(c.cc, "Luis; maria@obra.es");
    // The date is packed as year*10000 + month*100 + day, so 14 Dec 2026 gives 20261214.
    EXPECT_EQ(c.fecha, 20261214);

    Ccorreo falta((t / "no.eml").c_str());
    EXPECT_NE(falta.lee(), 0);

    struct Caso {
        const char* ruta;
        int es;
    };
    const Caso CASOS[] = {{"/c/x.EML", 1},  {"x.msg", 1},
                          {"x.eml.txt", 0}, {"msg", 1}, // no dot: the whole name is looked for
                          {"correo", 0},    {"x.pdf", 0}};
    for (const Caso& k : CASOS)
        EXPECT_EQ(es_correo(k.ruta), k.es) << k.ruta;
}
