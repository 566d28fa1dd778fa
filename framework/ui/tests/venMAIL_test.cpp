/*
 * Exercises the venMAIL mail viewer and its venMAILBODY body control. escribe_eml writes a small
 * message file to the temporary folder. Sending its path with WM_NOTIFICA makes the viewer fill
 * the header fields and the body and show the attachment buttons only when the message has
 * attachments; a null path clears it. The attachment list is driven through a Cpersona_prueba
 * callback that reads its cells and closes it.
 */
#include "framework/ui/venMAIL.h"

#include <QTest>
#include <filesystem>
#include <fstream>
#include <memory>

#include <gtest/gtest.h>

#include "apoyo.h"
#include "dueno_controles.h"
#include "framework/ui/disposicion.h"
#include "framework/ui/sisven.h"
#include "framework/ui/venVCAM.h"

namespace
{

// Lines end in CRLF and the file is opened binary so they are written as is. Without attachments
// the body is plain text; with them it is multipart with an HTML part, a 2048-byte attachment and
// a second one whose name climbs out of its folder. The caller removes the file.
std::string escribe_eml(const std::string& nombre, bool con_adjuntos)
{
    const std::string ruta = (std::filesystem::temp_directory_path() / nombre).string();
    std::ofstream f(ruta, std::ios::binary);
    f << "From: Jose <jose@obra.es>\r\nTo: Ana <ana@obra.es>, Luis <luis@obra.es>\r\n"
         "Cc: maria@obra.es\r\nSubject: Certificacion 3\r\n"
         "Date: Mon, 14 Dec 2026 10:30:00 +0000\r\nMIME-Version: 1.0\r\n";
    if (!con_adjuntos) {
        f << "Content-Type: text/plain\r\n\r\nSin adjuntos.\r\n";
        return ruta;
    }
    f << "Content-Type: multipart/mixed; boundary=\"XX\"\r\n\r\n"
         "--XX\r\nContent-Type: text/html\r\n\r\n<p>Adjunto la <b>certificaci&oacute;n</b>"
         " <img src=\"http://ejemplo.invalid/x.png\"></p>\r\n"
         "--XX\r\nContent-Disposition: attachment; filename=\"cert.pdf\"\r\n\r\n" +
             std::string(2048, 'p') +
             "\r\n--XX\r\nContent-Disposition: attachment; filename=\"../x.exe\"\r\n\r\nMZ\r\n"
             "--XX--\r\n";
    return ruta;
}

} // namespace

TEST(venMAIL, WordsAreMatchedLongestFirst)
{
    // MAILBODY begins with MAIL, so each control must still get its own class.
    std::unique_ptr<Ventana_dueno> v(
        crea_dueno("1  30:MAIL,,400,300\n1  40:MAILBODY,,200,100", "correo"));
    ASSERT_TRUE(v);
    EXPECT_NE(dynamic_cast<venMAIL*>(v->busca_id(30)), nullptr);
    EXPECT_NE(dynamic_cast<venMAILBODY*>(v->busca_id(40)), nullptr);
}

TEST(venMAIL, ShowsTheHeaderBodyAndAttachmentButtons)
{
    std::unique_ptr<Ventana_dueno> v(crea_dueno("1  30:MAIL,,460,320", "correo"));
    ASSERT_TRUE(v);
    auto* m = dynamic_cast<venMAIL*>(v->busca_id(30));
    ASSERT_NE(m, nullptr);
    ASSERT_TRUE(espera_mostrada(v->m_hwnd));
    auto boton_visible = [&](std::int32_t id) { return ventana_visible(m->hwnd_hijo(id)); };
    EXPECT_FALSE(boton_visible(venMAIL::ID_ADJUNTOS)); // nothing shown yet

    const std::string ruta = escribe_eml("cubrel_correo_prueba.eml", true);
    envia_mensaje(m->m_hwnd, WM_NOTIFICA, 0, reinterpret_cast<std::intptr_t>(ruta.c_str()));
    EXPECT_STREQ(m->texto_id(venMAIL::ID_ASUNTO), "Certificacion 3");
    EXPECT_STREQ(m->texto_id(venMAIL::ID_DE), "Jose");
    // Recipients show by display name, joined by "; ", and a bare address shows as it is.
    EXPECT_STREQ(m->texto_id(venMAIL::ID_PARA), "Ana; Luis");
    EXPECT_STREQ(m->texto_id(venMAIL::ID_CC), "maria@obra.es");
    EXPECT_TRUE(boton_visible(venMAIL::ID_ADJUNTOS));
    EXPECT_TRUE(boton_visible(venMAIL::ID_ADJUNTOS_ICONO));
    // The HTML tags are gone and the character entity appears as a single character in the visible
    // text.
    EXPECT_NE(m->m_cuerpo->texto_visible().find("Adjunto la certificaci\xF3n"), std::string::npos);
    // The grab must match the stored reference picture within a tolerance of 0.03; an empty answer
    // means it did.
    const std::string dif = compara_con_referencia(captura(v->m_hwnd), "venMAIL.png", 0.03);
    EXPECT_EQ(dif, "");

    // A message without attachments hides both buttons; a null path clears everything.
    const std::string sin = escribe_eml("cubrel_correo_sin.eml", false);
    envia_mensaje(m->m_hwnd, WM_NOTIFICA, 0, reinterpret_cast<std::intptr_t>(sin.c_str()));
    EXPECT_FALSE(boton_visible(venMAIL::ID_ADJUNTOS));
    EXPECT_FALSE(boton_visible(venMAIL::ID_ADJUNTOS_ICONO));
    // The second message has the same To line, so that field reads as before.
    EXPECT_STREQ(m->texto_id(venMAIL::ID_PARA), "Ana; Luis");
    envia_mensaje(m->m_hwnd, WM_NOTIFICA, 0, 0);
    EXPECT_STREQ(m->texto_id(venMAIL::ID_ASUNTO), "");
    EXPECT_EQ(m->m_cuerpo->mensaje(), nullptr);
    std::filesystem::remove(ruta);
    std::filesystem::remove(sin);
}

TEST(venMAIL, AttachmentListShowsNameAndSizeAndCloses)
{
    std::unique_ptr<Ventana_dueno> v(crea_dueno("1  30:MAIL,,460,320", "correo"));
    ASSERT_TRUE(v);
    auto* m = dynamic_cast<venMAIL*>(v->busca_id(30));
    ASSERT_NE(m, nullptr);
    const std::string ruta = escribe_eml("cubrel_correo_lista.eml", true);
    envia_mensaje(m->m_hwnd, WM_NOTIFICA, 0, reinterpret_cast<std::intptr_t>(ruta.c_str()));

    std::int32_t filas = -1;
    std::string nombre, tam;
    // Runs when the attachment list opens: it counts the rows of list 100, asks row 0 for its
    // cells 102 and 103 by sending VCAM_CELDA in the high half of wParam, then closes the list
    // with WM_ORDEN 1001.
    Cpersona_prueba p([&](Hventana h) {
        auto* lista = dynamic_cast<Cventana*>(control_de(h));
        if (!lista)
            return;
        filas = lista->lista_numero(100);
        Ccelda c;
        c.fila = 0;
        c.clave = 102;
        Cmensaje k(h, WM_COMMAND, static_cast<std::uintptr_t>(VCAM_CELDA) << 16,
                   reinterpret_cast<std::intptr_t>(&c), 100);
        lista->mensaje(k);
        nombre = c.valor.texto() ? c.valor.texto() : "";
        c.clave = 103;
        lista->mensaje(k);
        tam = c.valor.texto() ? c.valor.texto() : "";
        Cmensaje cierra(h, WM_ORDEN, 0, 0, 1001);
        lista->mensaje(cierra);
    });
    EXPECT_EQ(m->abre_adjuntos(), 1);
    EXPECT_EQ(filas, 2);
    EXPECT_EQ(nombre, "\xA1"
                      "10BAR1\x01"
                      "cert.pdf");
    // The 2048 bytes of cert.pdf show as 2 Kb.
    EXPECT_EQ(tam, "2 Kb");
    std::filesystem::remove(ruta);
}
