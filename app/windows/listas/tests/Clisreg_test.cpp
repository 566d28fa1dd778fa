/*
 * Drives the list models against a test project: layout texts, rows created by typing, edits
 * reported to an observer, dragging and deleting document lines, grid messages, and repeating bank
 * lines into other banks. The fixture builds the project, registers one fake grid under the grid
 * ids the layouts use, and opens a test window on the project's document. Cell edits are sent as
 * Cevento_celda events through the edita and inserta helpers; confirmations are queued answers
 * given through persona(). Expected layout texts are compared whole.
 */
#include "app/windows/listas/Clisreg.h"

#include <gtest/gtest.h>

#include "app/db/Ctabla.h"
#include "app/navigation/portapapeles.h"
#include "app/windows/listas/Clisrel.h"
#include "app/windows/listas/Clistas.h"
#include "app/windows/listas/tests/panel_prueba.h"
#include "framework/core/numtex.h"
#include "framework/core/persona.h"

using namespace prueba_listas;

class Listas : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Every test needs the project; ultimo_error tells why its creation failed.
        ASSERT_TRUE(m_obra.creada()) << ultimo_error;
        // Both ids map to the same fake grid, so any layout a test builds reads its mode and
        // selection from m_rejilla.
        m_panel.rejillas[2100] = &m_rejilla;
        m_panel.rejillas[800] = &m_rejilla;
    }
    Cpresupuesto& doc() { return m_obra.doc(); }
    Ctabla& tabla(const char* n) { return *doc().busca_tabla(n); }

    // Members are built in declaration order: the project needs the folder, and the window needs
    // the project's document.
    prueba_bc3::Ccarpeta m_carpeta;
    prueba_proyecto::Cobra_prueba m_obra{m_carpeta};
    Crejilla_prueba m_rejilla;
    Cpanel_prueba m_panel;
    Cventana_prueba m_ventana{m_obra.doc()};
};

TEST_F(Listas, LayoutTexts)
{
    struct Caso {
        const char* id;
        const char* titulo;
        int32_t opciones;
        int32_t conceptos;
        const char* esperado;
    };
    // Case "segundo contador" (opciones 3) expects a second counter 822, which the grid line names
    // instead of 821. The case with conceptos 1 and opciones 4 expects the 825 button entry.
    const Caso casos[] = {
        {"sin titulo", nullptr, 0, 0, "5  800:VCAM,,,:0::8Z\r\n"},
        {"titulo", "Lineas", 0, 0,
         "5,T,,,1 820:Sl1,'Lineas' 821:Sl0e,,:m\r\n5  800:VCAMc821,,,:m::8Z\r\n"},
        {"segundo contador", "Lineas", 3, 0,
         "5,T,,,1 820:Sl2,'Lineas' 822:Sl0e,,:m:m 821:Sl2e,,:m\r\n5  800:VCAMc822,,,:m::8Z\r\n"},
        {"cabecera y conceptos", "L", 4, 1,
         "5,T,,,1 820:Sl1,'L' 821:Sl0e,,:m  825:Bf0b2a1,:'¡¡01001010BAR10':'Lista a "
         "Ventana Principal',d,-1:::1\r\n5  800:VCAMc821h,,,:m::8Z\r\n"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.id);
        // Each case gets a fresh model. propietario is set to 7 to check that disposicion resets
        // it to 0; titulo must keep the title, or be empty for null.
        Clisreg m(m_ventana, m_panel, nullptr);
        m.lista_conceptos = c.conceptos;
        m.propietario = 7;
        Clis salida(1);
        ASSERT_EQ(m.disposicion(salida, 5, 800, c.titulo, c.opciones), 0);
        EXPECT_EQ(texto(salida), c.esperado);
        EXPECT_EQ(m.propietario, 0);
        EXPECT_EQ(m.titulo, c.titulo ? c.titulo : "");
    }
}

TEST_F(Listas, BankLineAndDocumentLineLayouts)
{
    // The bank-line layout writes a header line for grid 2100 and then one line of ten column
    // headers.
    Clistab banco(tabla("banlin"), m_ventana, m_panel);
    Clis salida(1);
    ASSERT_EQ(disposicion_lineas_banco(banco, salida), 0);
    EXPECT_EQ(texto(salida), "902  2100:VCAM,,,:0::8Z\r\n"
                             "2100 '·',-1 'Fecha',2 'Fecha valor',·"
                             "2 'Banco *',·"
                             "4 'Concepto banco *',4 "
                             "'Clasificación *',4 'Comentarios',4 'Documento *',4 'Entidad *',·"
                             "4 'Importe',2 "
                             "'Saldo',·-2\r\n");
    EXPECT_EQ(banco.columnas.size(), 10u);

    // Document lines with the default columns; the model must come out editable.
    Clislin lineas(tabla("doclin"), m_ventana, m_panel, 0, 0, 0);
    Clis s2(1);
    ASSERT_EQ(lineas.disposicion_columnas(s2, 5, 800, nullptr, nullptr, 0), 0);
    EXPECT_EQ(texto(s2), "5  800:VCAM,,,:0::8Z\r\n"
                         "800 '·',-1 'Unidad',·-1 'Recurso *',6 'Descripción',·"
                         "6 "
                         "'Cantidad',2 'Plazo entrega (d)',·"
                         "1 'Precio',2 'Descuento',·"
                         "1 "
                         "'Neto',·-2 'Importe',·-2 'P.Recurso',·"
                         "2\r\n");
    EXPECT_EQ(lineas.editable, 1);
}

namespace
{
// Records the observer's calls in order.
class Cobservador_prueba : public Cobservador_lista
{
public:
    void campo_cambiado(Clisreg&, int32_t id, int32_t fila, const char* campo) override
    {
        llamadas.push_back("campo " + std::to_string(id) + " " + std::to_string(fila) + " " +
                           campo);
    }
    void fila_creada(Clisreg&, int32_t id, int32_t fila) override
    {
        llamadas.push_back("creada " + std::to_string(id) + " " + std::to_string(fila));
    }
    void fila_eliminada(Clisreg&, int32_t id, int32_t fila) override
    {
        llamadas.push_back("eliminada " + std::to_string(id) + " " + std::to_string(fila));
    }
    void fila_actual(Clisreg&, int32_t id, int32_t fila) override
    {
        llamadas.push_back("actual " + std::to_string(id) + " " + std::to_string(fila));
    }
    std::vector<std::string> llamadas;
};

// Fills only the row, action and text. For an edit the action is the column id, as the COMENTARIO
// and DES constants show.
int edita(Clisreg& m, int32_t fila, int32_t accion, const char* t)
{
    Cevento_celda e;
    e.fila = fila;
    e.accion = accion;
    e.texto = t;
    return m.evento(e);
}

// An insert at row numero() adds the new row after the last one.
int inserta(Clisreg& m, int32_t fila)
{
    return edita(m, fila, EVENTO_INSERTA, "");
}
} // namespace

TEST_F(Listas, BankLineTypedIntoTheNewRowIsCreatedThere)
{
    const int32_t banco = doc().conceptos().crea(11, 0, "BANCO1");
    ASSERT_GT(banco, 0) << ultimo_error;
    Clistab m(tabla("banlin"), m_ventana, m_panel);
    Cobservador_prueba obs;
    m.observador = &obs;
    Clis s(1);
    ASSERT_EQ(disposicion_lineas_banco(m, s), 0);
    ASSERT_EQ(m.lista(banco, nullptr), 0);
    EXPECT_EQ(m_rejilla.modo, 1);
    // Column ids start at grid+1 for the icon column, so 2100+2+5 is the seventh column,
    // Comentarios, whose field is com.
    constexpr int32_t COMENTARIO = 2100 + 2 + 5;
    for (const char* t : {"primera", "segunda"}) {
        ASSERT_EQ(inserta(m, m.filas.numero()), 0);
        ASSERT_EQ(edita(m, m.filas.numero() - 1, COMENTARIO, t), 0) << ultimo_error;
    }
    // A blank text leaves the new row empty and creates nothing.
    ASSERT_EQ(inserta(m, 1), 0);
    ASSERT_EQ(edita(m, 1, COMENTARIO, "   "), 0);
    // Row 1 still has id 0, and the table still holds only the two earlier lines.
    EXPECT_EQ(filas(m)[1], 0);
    EXPECT_EQ(ides(doc(), "select ide from banlin").size(), 2u);
    ASSERT_EQ(edita(m, 1, COMENTARIO, "en medio"), 0);
    const int32_t medio = filas(m)[1];
    ASSERT_GT(medio, 0);
    EXPECT_STREQ(tabla("banlin").lee_campo(medio, "com").texto(), "en medio");
    // The new line takes the listed bank as its ban field.
    EXPECT_EQ(tabla("banlin").lee_campo(medio, "ban").entero(), banco);
    EXPECT_EQ(obs.llamadas.back(), "creada " + std::to_string(medio) + " 1");
    // An edit of a line with a record writes it and names the field.
    ASSERT_EQ(edita(m, 0, COMENTARIO, "cambiada"), 0);
    EXPECT_EQ(obs.llamadas.back(), "campo " + std::to_string(filas(m)[0]) + " 0 com");
    // Events beyond the list change nothing.
    EXPECT_EQ(edita(m, 9, COMENTARIO, "x"), LISTA_RECHAZADO);
    EXPECT_EQ(edita(m, 9, EVENTO_FILA, ""), LISTA_RECHAZADO);
    // Row 9 is not in the list, yet the row event still reaches the observer with id 0.
    EXPECT_EQ(obs.llamadas.back(), "actual 0 9");
}

TEST_F(Listas, DocumentLinesTypedDeletedOncePerGestureAndDragged)
{
    const int32_t documento = doc().conceptos().crea(9, 0, "DOC1");
    ASSERT_GT(documento, 0) << ultimo_error;
    std::map<std::string, int32_t> r;
    for (const char* c : {"R1", "R2", "R3", "R4"})
        ASSERT_GT(r[c] = doc().conceptos().crea(7, 0, c), 0) << ultimo_error;
    Clisrel m(tabla("doclin"), m_ventana, m_panel, 0, 0, 0);
    Cobservador_prueba obs;
    m.observador = &obs;
    Clis s(1);
    // The column spec names fields des and can; des is shown as 'Concepto *'.
    ASSERT_EQ(m.disposicion_columnas(s, 5, 800, nullptr, "des,6 can,2", 0), 0);
    EXPECT_EQ(texto(s), "5  800:VCAM,,,:0::8Z\r\n800 '\xB7',-1 'Concepto *',6 'Cantidad',2\r\n");
    ASSERT_EQ(m.lista(documento, nullptr), 0);
    constexpr int32_t DES = 800 + 2;
    // Each code typed into a new row at the top becomes the first line.
    for (const char* c : {"R1", "R2", "R3"}) {
        ASSERT_EQ(inserta(m, 0), 0);
        ASSERT_EQ(edita(m, 0, DES, c), 0) << ultimo_error;
    }
    EXPECT_EQ(obs.llamadas.back(), "creada " + std::to_string(filas(m)[0]) + " 0");
    // A code typed into a new row between two lines lands there.
    ASSERT_EQ(inserta(m, 1), 0);
    ASSERT_EQ(edita(m, 1, DES, "R4"), 0) << ultimo_error;
    // A code that names nothing creates nothing.
    ASSERT_EQ(inserta(m, 0), 0);
    ASSERT_EQ(edita(m, 0, DES, "NADA"), 0);
    EXPECT_EQ(filas(m)[0], 0);
    // Listing again drops the empty new row and leaves four lines.
    ASSERT_EQ(m.lista(documento, nullptr), 0);
    // Reads des of the document's lines in pos order, so each check sees the stored order rather
    // than the grid's.
    const auto destinos = [&] {
        std::vector<int32_t> v;
        for (int32_t id : ides(doc(), "select ide from doclin where com=? order by pos",
                               {ado::Valor(static_cast<int>(documento))}))
            v.push_back(tabla("doclin").lee_campo(id, "des").entero());
        return v;
    };
    EXPECT_EQ(destinos(), (std::vector<int32_t>{r["R3"], r["R4"], r["R2"], r["R1"]}));
    EXPECT_EQ(m.filas.numero(), 4);

    // Dragging the last row to the top renumbers the order.
    m_rejilla.elige({3});
    Cportapapeles& p = portapapeles();
    p.reinicia();
    ASSERT_EQ(m.copia(0), 0);
    p.control_destino = &m_rejilla;
    p.posicion = 0;
    ASSERT_EQ(m.pega(0), 0) << ultimo_error;
    EXPECT_EQ(destinos(), (std::vector<int32_t>{r["R1"], r["R3"], r["R4"], r["R2"]}));
    EXPECT_EQ(m_rejilla.seleccionada, 0);

    // Two rows deleted in one gesture ask once.
    persona().vacia_respuestas();
    persona().agrega_respuesta(0);
    Cdato gesto;
    for (int i = 0; i < 2; ++i) {
        Cevento_celda e;
        e.fila = 0;
        e.accion = EVENTO_ELIMINA;
        e.confirmado = &gesto;
        ASSERT_EQ(m.evento(e), 0) << ultimo_error;
    }
    // No answer left and no unanswered question mean exactly one question was asked.
    EXPECT_EQ(persona().respuestas_pendientes(), 0);
    EXPECT_EQ(persona().preguntas_sin_respuesta(), 0);
    EXPECT_EQ(destinos(), (std::vector<int32_t>{r["R4"], r["R2"]}));
    // Declined: nothing goes.
    persona().agrega_respuesta(1);
    Cdato otro;
    Cevento_celda e;
    e.accion = EVENTO_ELIMINA;
    e.confirmado = &otro;
    // Answer 1 declines, so the event is rejected and both lines stay.
    EXPECT_EQ(m.evento(e), LISTA_RECHAZADO);
    EXPECT_EQ(destinos().size(), 2u);
    persona().vacia_respuestas();
}

TEST_F(Listas, DateAlignmentTakesTheFirstDateColumnOnly)
{
    Clistab m(tabla("banlin"), m_ventana, m_panel);
    // Cleared so the check below sees only this call's message.
    ultimo_error[0] = 0;
    // Before any layout the call fails and records the field it did not find.
    EXPECT_NE(alinea_fecha(m), 0);
    EXPECT_STREQ(ultimo_error, "No encontrado campo (fec)");
    Clis s(1);
    // The spec repeats fec; only the first fec column is aligned to 0, and the others keep -1.
    ASSERT_EQ(m.disposicion_columnas(s, 902, 2100, nullptr, "com,4 fec,2 fec,2", 0), 0);
    ASSERT_EQ(m.columnas.size(), 3u);
    ASSERT_EQ(alinea_fecha(m), 0);
    EXPECT_EQ(m.columnas[0].alineacion, -1);
    EXPECT_EQ(m.columnas[1].alineacion, 0);
    EXPECT_EQ(m.columnas[2].alineacion, -1);
}

TEST_F(Listas, GridMessagesAndTheListButton)
{
    std::vector<int32_t> r;
    for (const char* c : {"R1", "R2"})
        r.push_back(doc().conceptos().crea(7, 0, c));
    // A list of type-7 concepts; its layout must include the 825 button.
    Cliscon m(m_ventana, m_panel, 7, 0);
    Clis s(1);
    ASSERT_EQ(m.disposicion_columnas(s, 5, 800, "Recursos", nullptr, 0), 0);
    EXPECT_NE(texto(s).find("825:Bf0b2a1"), std::string::npos);
    // Ordered by code, so row 0 is R1.
    ASSERT_EQ(m.lista(1, "select ide from con where tip=7 order by cod"), 0);

    // Notification 6 answers a cell; F3 outside a concept panel is not the list's.
    Csolicitud_celda c;
    c.fila = 0;
    c.columna = 802;
    // AVISO_CELDA goes in the high 16 bits of the third member and the request's address in the
    // fourth. The model fills c.valor and answers 0.
    Cmensaje_lista celda{800, MENSAJE_COMANDO, static_cast<uintptr_t>(AVISO_CELDA) << 16,
                         reinterpret_cast<intptr_t>(&c)};
    EXPECT_EQ(m.mensaje(celda), 0);
    EXPECT_EQ(std::string(c.valor.texto()).rfind("R1", 0), 0u);
    // The icon column draws the concept's small icon.
    Csolicitud_celda icono;
    icono.fila = 1;
    icono.columna = 801;
    icono.pintando = true;
    ASSERT_EQ(m.celda(icono), 0);
    ASSERT_NE(icono.icono, nullptr);
    EXPECT_EQ(std::string(icono.icono).rfind("¡¡", 0), 0u) << icono.icono;
    m_panel.clase = 3;
    // With panel class 3, F3 answers 1, and so does the mouse message below.
    Cmensaje_lista f3{800, MENSAJE_TECLA, TECLA_F3, 0, false, false};
    EXPECT_EQ(m.mensaje(f3), 1);
    Cmensaje_lista raton{5, 0x0200, 0, 0}; // below WM_USER
    EXPECT_EQ(m.mensaje(raton), 1);

    // "Lista a Ventana Principal": every row's concept becomes the project's selection.
    Cmensaje_lista boton{825, MENSAJE_USUARIO + 1, 0, 0};
    EXPECT_EQ(m.mensaje(boton), 0);
    // The selection holds the ids in row order, R1 then R2, and the clipboard now names table con.
    EXPECT_EQ(m_ventana.seleccion_lista, r);
    EXPECT_EQ(portapapeles().tabla, "con");
}

TEST_F(Listas, BankLinesRepeatedInTheSelectedBanks)
{
    std::vector<int32_t> bancos;
    for (const char* c : {"B1", "B2", "B3", "B4"})
        bancos.push_back(doc().conceptos().crea(11, 0, c));
    Clistab m(tabla("banlin"), m_ventana, m_panel);
    Clis s(1);
    ASSERT_EQ(disposicion_lineas_banco(m, s), 0);
    ASSERT_EQ(m.lista(bancos[0], nullptr), 0);
    for (const char* t : {"uno", "dos", "tres"}) {
        ASSERT_EQ(inserta(m, m.filas.numero()), 0);
        ASSERT_EQ(edita(m, m.filas.numero() - 1, 2100 + 2 + 5, t), 0) << ultimo_error;
    }
    // Rows 0 and 2 (uno and tres) are chosen and all four banks are selected; bank 0 is the list's
    // own.
    m_rejilla.elige({0, 2});
    m_ventana.selecciona(bancos);
    persona().vacia_respuestas();
    // A single answer 0 serves the one question repite asks.
    persona().agrega_respuesta(0);
    EXPECT_EQ(m.repite(), 0) << ultimo_error;
    EXPECT_EQ(persona().preguntas_sin_respuesta(), 0);
    // Banks 1 to 3 must each hold the two chosen lines; bank 0 is left out of the check.
    for (size_t i = 1; i < bancos.size(); ++i) {
        Clis l(4);
        ASSERT_EQ(consulta_enterosf(l, doc(), "select ide from banlin where ban=%d order by ide",
                                    bancos[i]),
                  0);
        ASSERT_EQ(l.numero(), 2) << i;
        EXPECT_STREQ(tabla("banlin").lee_campo(*l.elemento<int32_t>(1), "com").texto(), "tres");
    }
    // Nothing selected: the reason is recorded.
    m_rejilla.sel.libera();
    EXPECT_NE(m.repite(), 0);
    EXPECT_STREQ(ultimo_error, "No hay líneas selecionadas");
    persona().vacia_respuestas();
}
