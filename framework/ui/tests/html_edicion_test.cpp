/*
 * Checks the HTML insertion helpers. They build an <a> or <img> tag from an insertion request,
 * read a selected tag back into a request, give the weighted text of a rotating image and build
 * the preview page from plain text. The last test drives an HTML edit field: it bolds a selection,
 * then reopens a link through its dialog, which a scripted person fills in and accepts.
 */
#include "framework/ui/html_edicion.h"

#include <memory>

#include <gtest/gtest.h>

#include "apoyo.h"
#include "dueno_controles.h"
#include "framework/ui/Cedita.h"
#include "framework/ui/sisven.h"

TEST(HtmlEdicion, TagsTypedForARequest)
{
    struct Caso {
        const char* id;
        Cpeticion_insercion p;
        const char* tag;
    };
    Cpeticion_insercion enlace;
    enlace.tipo = HTML_ENLACE;
    enlace.texto = "Hola";
    enlace.direccion = "http://a.es";
    // destino 3 is what yields target="_blank" in the tag.
    enlace.destino = 3;
    Cpeticion_insercion imagen;
    imagen.tipo = HTML_IMAGEN;
    imagen.imagen = "foto.png";
    Cpeticion_insercion margenes = imagen;
    // The margins are set top, bottom, left, right, but the style writes them top, right, bottom,
    // left (1px 4px 2px 3px); alineacion 2 comes out as align="right".
    margenes.margen_sup = 1, margenes.margen_inf = 2, margenes.margen_izq = 3,
    margenes.margen_der = 4, margenes.ancho = 80, margenes.alineacion = 2;
    Cpeticion_insercion correo;
    correo.tipo = HTML_CORREO;
    correo.texto = "Ana";
    correo.direccion = "ana@obra.es";
    const Caso CASOS[] = {
        {"enlace", enlace, "<a target=\"_blank\" href=\"http://a.es\">Hola</a>"},
        {"imagen sola", imagen, "<img src=\"***RUTAIMG***foto.png\" />"},
        {"margenes", margenes,
         "<img src=\"***RUTAIMG***foto.png\" width=\"80\" align=\"right\" "
         "style=\"margin: 1px 4px 2px 3px\" />"},
        {"correo", correo, "<a href=\"mailto:ana@obra.es\">Ana</a>"},
    };
    for (const Caso& c : CASOS)
        EXPECT_EQ(etiqueta_insercion(c.p), c.tag) << c.id;
}

TEST(HtmlEdicion, SelectedTagsAreReadBack)
{
    Cpeticion_insercion p;
    // Reading drops the mailto: prefix and maps target="_blank" back to destino 3.
    lee_etiqueta(p, "<a target=\"_blank\" href=\"mailto:x@y\">Hola</a>");
    EXPECT_EQ(p.texto, "Hola");
    EXPECT_EQ(p.direccion, "x@y");
    EXPECT_EQ(p.destino, 3);

    Cpeticion_insercion q;
    // The tag and value are matched regardless of case here: align="Middle" reads back as
    // alineacion 4, and the ***RUTAIMG*** prefix is stripped from the file name.
    lee_etiqueta(q, "<IMG src=\"***RUTAIMG***a.png\" width=\"80\" height=\"20\" align=\"Middle\" "
                    "style=\"margin: 1px 4px 2px 3px\" />");
    EXPECT_EQ(q.imagen, "a.png");
    EXPECT_EQ(q.ancho, 80);
    EXPECT_EQ(q.alto, 20);
    EXPECT_EQ(q.alineacion, 4);
    EXPECT_EQ(q.margen_sup, 1);
    EXPECT_EQ(q.margen_der, 4);
    EXPECT_EQ(q.margen_inf, 2);
    EXPECT_EQ(q.margen_izq, 3);

    Cpeticion_insercion r; // values of 256 characters or more are not taken
    lee_etiqueta(r, "<a href=\"" + std::string(256, 'x') + "\">t</a>");
    EXPECT_EQ(r.direccion, "");
    EXPECT_EQ(r.texto, "t");
}

TEST(HtmlEdicion, RotatingImageAndPreview)
{
    Cpeticion_insercion p;
    p.imagen = "b.png";
    p.prioridad = 1234567;
    // The priority is clamped to 999999 above and to 0 below, then written before the tag with a
    // semicolon.
    EXPECT_EQ(texto_rotativa(p), "999999;<img src=\"***RUTAIMG***b.png\" />");
    p.prioridad = -5;
    p.direccion = "http://a.es";
    EXPECT_EQ(texto_rotativa(p),
              "0;<a href=\"http://a.es\"><img src=\"***RUTAIMG***b.png\" /></a>");
    p.imagen.clear();
    // With no image there is nothing to rotate, so the text is empty even though a link address is
    // set.
    EXPECT_EQ(texto_rotativa(p), "");

    struct Caso {
        const char* texto;
        const char* cuerpo;
    };
    // Every line, the last one and an empty text included, gets <br>, and each break keeps its own
    // CR LF or LF.
    const Caso CASOS[] = {
        {"a\r\nb", "a<br>\r\nb<br>"},
        {"a\r\n\r\nb", "a<br>\r\n<br>\r\nb<br>"},
        {"a\n\nb", "a<br>\n<br>\nb<br>"},
        {"", "<br>"},
    };
    for (const Caso& c : CASOS) {
        const std::string pagina = pagina_vista_previa(c.texto, "/img");
        EXPECT_NE(pagina.find(std::string("<body>\r\n") + c.cuerpo + "\r\n</body>"),
                  std::string::npos)
            << c.texto;
    }
    // The ***RUTAIMG*** placeholder is replaced with the given image folder plus a slash, and the
    // stylesheet is linked from that folder.
    EXPECT_NE(pagina_vista_previa("<img src=\"***RUTAIMG***x.png\">", "/img").find("/img/x.png"),
              std::string::npos);
    EXPECT_NE(pagina_vista_previa("", "/img").find("href='/img/estilo.css'"), std::string::npos);
}

TEST(HtmlEdicion, FieldWrapsTheSelectionAndReeditsALink)
{
    std::unique_ptr<Ventana_dueno> v(crea_dueno("1  30:EMH,,300,80", "html"));
    ASSERT_TRUE(v);
    auto* e = dynamic_cast<Cedita*>(v->busca_id(30));
    ASSERT_NE(e, nullptr);
    ASSERT_EQ(e->m_html, 1);
    pon_texto_ventana_sis(e->m_hwnd, "uno dos");
    envia_mensaje(e->m_hwnd, EM_SETSEL, 4, 7);
    // The selection from 4 to 7 covers "dos", which the asserted result wraps in <b> tags.
    e->orden(3585);
    EXPECT_EQ(texto_ventana_sis(e->m_hwnd), "uno <b>dos</b>");

    const std::string enlace = "<a target=\"_blank\" href=\"mailto:x@y\">Hola</a>";
    pon_texto_ventana_sis(e->m_hwnd, enlace.c_str());
    envia_mensaje(e->m_hwnd, EM_SETSEL, 0, static_cast<std::intptr_t>(enlace.size()));
    std::string texto, direccion;
    std::int32_t destino = -1;
    // The scripted person answers the link dialog: it records the text, address and target fields,
    // then accepts through control 1000.
    Cpersona_prueba p([&](Hventana h) {
        auto* d = dynamic_cast<Cventana*>(control_de(h));
        if (!d)
            return;
        texto = d->texto_id(110) ? d->texto_id(110) : "";
        direccion = d->texto_id(120) ? d->texto_id(120) : "";
        destino = d->lista_actual(130);
        Cmensaje acepta(h, WM_ORDEN, 0, 0, 1000);
        d->mensaje(acepta);
    });
    e->orden(3600);
    EXPECT_EQ(texto, "Hola");
    EXPECT_EQ(direccion, "x@y");
    EXPECT_EQ(destino, 3);
    // The link is rebuilt from the dialog's fields, so the mailto: prefix dropped on reading does
    // not come back.
    EXPECT_EQ(texto_ventana_sis(e->m_hwnd), "<a target=\"_blank\" href=\"x@y\">Hola</a>");
}
