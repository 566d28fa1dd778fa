#include "framework/ui/venVCAM.h"

#include <QTest>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "apoyo.h"
#include "dueno_rejilla.h"
#include "framework/core/mem.h"
#include "framework/core/numtex.h"
#include "framework/core/persona.h"
#include "framework/sys/caminos.h"
#include "framework/sys/programa.h"
#include "framework/ui/Cedita.h"
#include "framework/ui/aspecto.h"
#include "framework/ui/ayuda.h"
#include "framework/ui/esquema.h"
#include "framework/ui/sisven.h"
#include "framework/ui/venH.h"
#include "framework/graphics/Cdibdc.h"
#include "framework/graphics/hdc.h"
#include <QPainter>
#include <memory>

namespace
{

std::vector<Cfila_vcam> filas_de(std::initializer_list<const char*> importes)
{
    std::vector<Cfila_vcam> v;
    int i = 0;
    for (const char* t : importes) {
        Cfila_vcam f;
        f.codigo = formatea("C%02d", i++);
        f.importe = t;
        v.push_back(f);
    }
    return v;
}

// The texts of a column in display order.
std::vector<std::string> columna(venVCAM& g, int c)
{
    std::vector<std::string> r;
    for (std::int32_t f = 0; f < g.numero(); ++f) {
        const Cdato* v = g.valor(c, f);
        r.push_back(v ? g.texto_celda(c, v) : "?");
    }
    return r;
}

struct Cborra
{
    Cdueno_rejilla* v;
    ~Cborra() { delete v; }
};

} // namespace

TEST(venVCAM, ColumnTextGivesColumnsEditorsAndChoices)
{
    Cdueno_rejilla* v = crea_dueno(tabla_generada(5));
    ASSERT_NE(v, nullptr);
    Cborra b{v};
    venVCAM* g = v->rejilla();
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(g->numero_columnas(), 3);
    const Ccolumna* c0 = g->columna(0);
    EXPECT_STREQ(c0->nombre, "cod");
    EXPECT_EQ(c0->clave, 501);
    EXPECT_EQ(c0->editor, nullptr); // read-only
    EXPECT_EQ(c0->editable, 0);
    EXPECT_STREQ(g->m_cabecera->titulo(0), "Código");
    EXPECT_EQ(g->columna(1)->opcion, 1);
    Clistex nombres;
    Cmensaje m(nullptr, WM_COMMAND, 16u << 16, reinterpret_cast<std::intptr_t>(&nombres), 4);
    g->mensaje(m);
    ASSERT_EQ(nombres.numero(), 3);
    EXPECT_STREQ(nombres.texto(0), "cod");
    EXPECT_STREQ(nombres.texto(1), "");
    EXPECT_NE(g->columna(2)->editor, nullptr);
    EXPECT_EQ(g->m_cabecera->m_derecha[2], 1);
    // A state value 2 shows the second choice.
    EXPECT_EQ(columna(*g, 1)[2], "Baja");
    EXPECT_EQ(columna(*g, 1)[0], "Alta");
    // Read-only at creation: every column answers not visible.
    EXPECT_EQ(g->columna_visible(503), 0);
    g->pon_modo(1);
    EXPECT_EQ(g->columna_visible(503), 1);
    EXPECT_EQ(g->columna_visible(999), 1);
}

TEST(venVCAM, NewRowLineOnlyWithEditorsAndRequestsOnlyInsideTheCount)
{
    Cdueno_rejilla* v = crea_dueno(tabla_generada(6));
    ASSERT_NE(v, nullptr);
    Cborra b{v};
    venVCAM* g = v->rejilla();
    EXPECT_EQ(g->m_lista->lineas(), 7); // count + 1: the new-row line
    const long antes = v->peticiones;
    const Cdato* d = g->valor(2, 7);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->tipo(), DATO_VACIO);
    EXPECT_EQ(v->peticiones, antes); // not sent
    // The row order map: display row 5 asks for source row map[5].
    const std::int32_t mapa[] = {3, 0, 5, 1, 4, 2};
    for (std::int32_t s : mapa)
        g->m_mapa.agrega(&s);
    EXPECT_EQ(g->valor(0, 5) ? g->texto_celda(0, g->valor(0, 5)) : "", "C000002");
    EXPECT_EQ(g->fila_vista(5), 2);
    g->m_mapa.numero(0);
    EXPECT_EQ(g->texto_celda(0, g->valor(0, 5)), "C000005");

    // A grid without editors has fixed rows: exactly count lines.
    inigraba("vent", "fija", "");
    auto* f = new Cdueno_rejilla;
    ASSERT_EQ(f->crea_ventana(nullptr, "O", "fija", "1  500:VCAM,,:::40x,:::10y\n500  'A',-8 'B',-8", 4), 0);
    Cborra bf{f};
    f->filas = tabla_generada(4);
    f->rejilla()->pon_numero(4, 0, 0);
    EXPECT_EQ(f->rejilla()->m_lista->lineas(), 4);
    EXPECT_EQ(f->rejilla()->inserta_fila(4, nullptr), -1);
}

TEST(venVCAM, EditorValuesAreProposedAndRefusalsKeepTheData)
{
    Cdueno_rejilla* v = crea_dueno(tabla_generada(8));
    ASSERT_NE(v, nullptr);
    Cborra b{v};
    v->muestra();
    espera_mostrada(v->m_hwnd);
    venVCAM* g = v->rejilla();
    g->pon_modo(1);
    g->pon_actual(3);
    auto* e = dynamic_cast<Cedita*>(g->columna(2)->editor);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(texto_ventana_sis(e->m_hwnd), v->filas[3].importe); // loaded from the row
    v->avisos.clear();
    e->pon_texto("77.5");
    envia_mensaje(e->m_hwnd, EM_SETMODIFY, 1, 0);
    e->confirma(false);
    ASSERT_FALSE(v->avisos.empty());
    EXPECT_EQ(v->avisos.back().codigo, 7);
    EXPECT_EQ(v->avisos.back().fila, 3);
    EXPECT_EQ(v->avisos.back().columna, 503);
    EXPECT_EQ(v->filas[3].importe, "77.5");
    // Refused: the owner keeps its value and the editor shows it again.
    e->pon_texto("-4");
    envia_mensaje(e->m_hwnd, EM_SETMODIFY, 1, 0);
    e->confirma(false);
    EXPECT_EQ(v->filas[3].importe, "77.5");
    EXPECT_EQ(texto_ventana_sis(e->m_hwnd), "77.5");

    // The shortcuts below the first row: the decimal separator copies the row above, "+"
    // increases it.
    v->filas[4].codigo = "x";
    v->filas[2].importe = "Muro 09";
    v->filas[3].importe = "";
    g->pon_actual(4);
    const std::string sep(1, separador_decimal);
    e->pon_texto(sep.c_str());
    envia_mensaje(e->m_hwnd, EM_SETMODIFY, 1, 0);
    e->confirma(false);
    EXPECT_EQ(v->filas[4].importe, "");
    e->pon_texto("+");
    envia_mensaje(e->m_hwnd, EM_SETMODIFY, 1, 0);
    e->confirma(false);
    EXPECT_EQ(v->filas[4].importe, "Muro 10");
    v->filas[4].importe = "31/12/2003";
    g->pon_actual(5);
    e->pon_texto("+");
    envia_mensaje(e->m_hwnd, EM_SETMODIFY, 1, 0);
    e->confirma(false);
    EXPECT_EQ(v->filas[5].importe.substr(0, 5), "01/01");
}

TEST(venVCAM, InsertingAndDeletingRowsAskTheOwner)
{
    Cdueno_rejilla* v = crea_dueno(tabla_generada(8));
    ASSERT_NE(v, nullptr);
    Cborra b{v};
    venVCAM* g = v->rejilla();
    // Read-only: nothing.
    EXPECT_EQ(g->inserta_fila(8, nullptr), -1);
    g->pon_modo(1);
    v->rechaza_insercion = true;
    EXPECT_EQ(g->inserta_fila(8, nullptr), -1);
    EXPECT_EQ(g->numero(), 8);
    v->rechaza_insercion = false;
    v->avisos.clear();
    EXPECT_EQ(g->inserta_fila(8, "503"), 0);
    EXPECT_EQ(g->numero(), 9);
    EXPECT_EQ(g->m_lista->lineas(), 10);
    ASSERT_GE(v->avisos.size(), 2u);
    EXPECT_EQ(v->avisos[0].columna, VCAM_INSERTA);
    EXPECT_EQ(v->avisos[0].texto, "503");
    EXPECT_EQ(v->avisos.back().columna, VCAM_FILA);

    // Enter in the last editor of the last row inserts a row when the owner accepts, and
    // stays on the row when it refuses.
    auto enter = [&] {
        Cmensaje m(nullptr, WM_KEYDOWN, VK_RETURN, 0, 503);
        g->mensaje(m);
    };
    g->pon_actual(8);
    v->rechaza_insercion = true;
    enter();
    EXPECT_EQ(g->numero(), 9);
    EXPECT_EQ(g->actual(), 8);
    v->rechaza_insercion = false;
    enter();
    EXPECT_EQ(g->numero(), 10);
    EXPECT_EQ(g->actual(), 9);
    g->pon_actual(2);
    enter(); // not the last row: the next row
    EXPECT_EQ(g->actual(), 3);
    EXPECT_EQ(g->numero(), 10);
    v->filas.resize(9);
    g->pon_numero(9, 0, 0);

    // Rows 2, 5 and 7 selected, the owner refuses 5: only 2 goes.
    const std::string c7 = v->filas[7].codigo;
    g->m_lista->pon_actual(2);
    g->m_lista->selecciona(5, 1);
    g->m_lista->selecciona(7, 1);
    v->rechaza_eliminar = 4; // row 5 after row 2 went
    EXPECT_EQ(g->elimina_filas(), 0);
    EXPECT_EQ(g->numero(), 8);
    EXPECT_EQ(v->filas.size(), 8u);
    EXPECT_EQ(v->filas[6].codigo, c7);
}

TEST(venVCAM, SortsNumbersDatesAndTextsThroughTheMap)
{
    struct Ccaso {
        std::initializer_list<const char*> valores;
        std::int32_t clave;
        std::vector<std::string> esperado;
    };
    const Ccaso casos[] = {
        {{"10", "9", "100"}, 503, {"9", "10", "100"}},
        {{"10", "9", "100"}, -503, {"100", "10", "9"}},
        {{"01/02/2003", "15/01/2003", "3/03/2002"}, 503, {"3/03/2002", "15/01/2003", "01/02/2003"}},
        {{"pera", "10", "Manzana"}, 503, {"10", "Manzana", "pera"}},
    };
    for (const Ccaso& c : casos) {
        Cdueno_rejilla* v = crea_dueno(filas_de(c.valores));
        ASSERT_NE(v, nullptr);
        Cborra b{v};
        venVCAM* g = v->rejilla();
        for (std::int32_t i = 0; i < g->numero(); ++i)
            g->m_mapa.agrega(&i);
        EXPECT_EQ(g->ordena(c.clave, &g->m_mapa), 0);
        EXPECT_EQ(columna(*g, 2), c.esperado);
    }
    // Equal values keep their order ascending and reverse it descending.
    Cdueno_rejilla* v = crea_dueno(filas_de({"5", "5", "1"}));
    Cborra b{v};
    venVCAM* g = v->rejilla();
    for (std::int32_t i = 0; i < 3; ++i)
        g->m_mapa.agrega(&i);
    g->ordena(503, &g->m_mapa);
    EXPECT_EQ(columna(*g, 0), (std::vector<std::string>{"C02", "C00", "C01"}));
    g->ordena(-503, &g->m_mapa);
    EXPECT_EQ(columna(*g, 0), (std::vector<std::string>{"C01", "C00", "C02"}));
}

TEST(venVCAM, WrittenWidthsShareTheHeaderOrCountCharactersWithH)
{
    // Without H the widths are weights of the header's width; a dotted column starts
    // hidden; the last column ends exactly at the right edge.
    Cdueno_rejilla* v =
        crea_dueno(tabla_generada(3), "O4", "rejilla_pesos", "'A',1 'B',·2 'C',-3 'D',3");
    ASSERT_NE(v, nullptr);
    Cborra b{v};
    Ccabecera_vcam& c = *v->rejilla()->m_cabecera;
    const int ancho = rect_cliente(c.m_hwnd).ancho;
    ASSERT_GT(ancho, 300);
    const std::vector<int> w = c.posiciones(0);
    ASSERT_EQ(w.size(), 4u);
    EXPECT_NEAR(w[0], ancho / 7, 1);
    EXPECT_EQ(w[1], 0);
    EXPECT_NEAR(w[2], ancho * 3 / 7, 1);
    EXPECT_EQ(c.posiciones(2).back(), ancho);
    EXPECT_EQ(v->rejilla()->columna(2)->editable, 0); // '-' is read-only, not a width sign
    // The shares follow the header when it is resized.
    v->mueve(0, 0, 300, 200, false, true);
    EXPECT_EQ(c.posiciones(2).back(), rect_cliente(c.m_hwnd).ancho);

    // With H they count average characters and the columns scroll.
    Cdueno_rejilla* h =
        crea_dueno(tabla_generada(3), "O4H", "rejilla_caracteres", "'A',10 'B',·2 'C',4");
    ASSERT_NE(h, nullptr);
    Cborra bh{h};
    const int car = letra_marco(1).ancho_medio;
    EXPECT_EQ(h->rejilla()->m_cabecera->posiciones(0),
              (std::vector<int>{10 * car + 8, 0, 4 * car + 8}));
}

TEST(venVCAM, HeaderClickSortsInsideWithO4AndAsksTheOwnerOtherwise)
{
    Cdueno_rejilla* v = crea_dueno(filas_de({"10", "9", "100"}), "O4");
    ASSERT_NE(v, nullptr);
    Cborra b{v};
    v->muestra("0 0 500 300");
    espera_mostrada(v->m_hwnd);
    venVCAM* g = v->rejilla();
    QWidget* h = widget_ventana(g->m_cabecera->m_hwnd);
    const std::vector<int> bordes = g->m_cabecera->posiciones(2);
    QTest::mouseClick(h, Qt::LeftButton, {}, QPoint(bordes[1] + 20, 5));
    procesa_pendientes();
    EXPECT_EQ(columna(*g, 2), (std::vector<std::string>{"9", "10", "100"}));
    EXPECT_EQ(g->m_cabecera->m_ordenada, 3);
    ASSERT_FALSE(v->avisos.empty());
    EXPECT_EQ(v->avisos.back().codigo, VCAM_ORDEN);

    Cdueno_rejilla* o = crea_dueno(filas_de({"10", "9", "100"}), "O1", "rejilla_o1");
    Cborra bo{o};
    o->muestra("0 0 500 300");
    espera_mostrada(o->m_hwnd);
    venVCAM* go = o->rejilla();
    QTest::mouseClick(widget_ventana(go->m_cabecera->m_hwnd), Qt::LeftButton, {},
                      QPoint(bordes[1] + 20, 5));
    procesa_pendientes();
    ASSERT_FALSE(o->avisos.empty());
    EXPECT_EQ(o->avisos.back().codigo, 1);
    EXPECT_EQ(o->avisos.back().columna, 503);
    EXPECT_EQ(columna(*go, 2), (std::vector<std::string>{"10", "9", "100"}));

    // A double click on the code column's edge gives it the width of its longest text,
    // and the owner hears that the columns changed.
    // The other columns keep their shares of what is left.
    o->avisos.clear();
    Ccabecera_vcam& c = *go->m_cabecera;
    const int ancho = rect_cliente(c.m_hwnd).ancho;
    const std::vector<int> antes = c.posiciones(0);
    QTest::mouseDClick(widget_ventana(c.m_hwnd), Qt::LeftButton, {}, QPoint(c.posiciones(2)[0], 5));
    procesa_pendientes();
    const std::vector<int> despues = c.posiciones(0);
    EXPECT_NEAR(despues[0], go->ancho_columna(1), 1);
    EXPECT_LT(despues[0], antes[0]); // "C02" is narrower than its share
    EXPECT_NEAR(despues[1] * antes[2], despues[2] * antes[1], antes[2] + antes[1]);
    EXPECT_EQ(c.posiciones(2).back(), ancho);
    ASSERT_FALSE(o->avisos.empty());
    EXPECT_EQ(o->avisos.back().codigo, VCAM_COLUMNAS);
}

TEST(venVCAM, TypeAheadWrapsOnTheSortedColumn)
{
    std::vector<Cfila_vcam> f = filas_de({"1", "2", "3", "4"});
    f[0].codigo = "Muro";
    f[1].codigo = "Losa";
    f[2].codigo = "Mesa";
    f[3].codigo = "Pilar";
    Cdueno_rejilla* v = crea_dueno(f);
    ASSERT_NE(v, nullptr);
    Cborra b{v};
    venVCAM* g = v->rejilla();
    EXPECT_EQ(g->busca_inicial('M'), -1); // no sorted column
    g->m_cabecera->m_ordenada = 1;
    g->pon_actual(3);
    EXPECT_EQ(g->busca_inicial('M'), 1); // wraps to row 0
    EXPECT_EQ(g->busca_inicial('M'), 3);
    EXPECT_EQ(g->busca_inicial('Z'), 0);
    EXPECT_EQ(g->actual(), 2);
    EXPECT_EQ(g->busca_inicial(VK_F9), -1);
    // Incremental search: a prefix ignoring case and accents, from the start row around;
    // an empty text selects row 0.
    EXPECT_EQ(g->busca_prefijo(0, "me", 0), 2);
    EXPECT_EQ(g->busca_prefijo(0, "MU", 3), 0);
    EXPECT_EQ(g->busca_prefijo(0, "x", 0), -1);
    EXPECT_EQ(g->actual(), 0);
    g->pon_actual(3);
    EXPECT_EQ(g->busca_prefijo(0, "", 2), 0);
    EXPECT_EQ(g->actual(), 0);
    // The window itself needs an ascending sorted column, else a warning.
    Cguion guion;
    g->m_cabecera->m_ordenada = -1;
    persona().agrega_respuesta(0);
    g->busqueda_incremental(0);
    g->m_cabecera->m_ordenada = 1;
    persona().agrega_respuesta(0, nullptr, "buscaincremental");
    g->busqueda_incremental(0);
    EXPECT_EQ(persona().preguntas_sin_respuesta(), 0);
}

TEST(venVCAM, FindFoldsAccentsAndCaseAndReplaceUsesWildcards)
{
    std::vector<Cfila_vcam> f = filas_de({"05", "15", "07"});
    f[2].codigo = "CAMIÓN GRÚA";
    Cdueno_rejilla* v = crea_dueno(f);
    ASSERT_NE(v, nullptr);
    Cborra b{v};
    venVCAM* g = v->rejilla();
    Cguion guion;
    persona().agrega_respuesta(0, "camion");
    g->busca_texto(0);
    EXPECT_EQ(g->actual(), 2);
    // Nothing found: the current row stays and the error is shown.
    persona().agrega_respuesta(0, "ladrillo");
    persona().agrega_respuesta(0);
    g->busca_texto(0);
    EXPECT_EQ(g->actual(), 2);

    persona().agrega_respuesta(0, "0? X?");
    g->reemplaza(2);
    EXPECT_EQ(v->filas[0].importe, "X5");
    EXPECT_EQ(v->filas[1].importe, "15");
    EXPECT_EQ(v->filas[2].importe, "X7");
    EXPECT_EQ(persona().preguntas_sin_respuesta(), 0);
}

TEST(venVCAM, CalculatorWritesRowsFromTheCurrentOne)
{
    Cdueno_rejilla* v = crea_dueno(tabla_generada(10));
    ASSERT_NE(v, nullptr);
    Cborra b{v};
    venVCAM* g = v->rejilla();
    for (auto& f : v->filas)
        f.importe = "10";
    g->pon_modo(1);
    g->pon_actual(3);
    Cguion guion;
    persona().agrega_respuesta(0, "+1 5");
    g->calculadora(2);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(v->filas[static_cast<std::size_t>(i)].importe, i >= 3 && i <= 7 ? "11" : "10")
            << i;
    // a_1 is the column to the left: the state (1 or 2) times 2.
    persona().agrega_respuesta(0, "a_1*2");
    g->calculadora(2);
    EXPECT_EQ(v->filas[3].importe, "2");
    // Past the last column: "Fuera de límites", nothing written.
    persona().agrega_respuesta(0, "a1*2");
    persona().agrega_respuesta(0);
    g->calculadora(2);
    EXPECT_EQ(v->filas[3].importe, "2");
    EXPECT_NE(std::string(ultimo_error).find("Fuera de límites"), std::string::npos);
}

TEST(venVCAM, TotalsTakeDecimalsFromTheTextsAndDropEmptyColumns)
{
    std::vector<Cfila_vcam> f = filas_de({"12,345", "1", "2"});
    for (auto& x : f)
        x.estado = 0;
    Cdueno_rejilla* v = crea_dueno(f);
    ASSERT_NE(v, nullptr);
    Cborra b{v};
    venVCAM* g = v->rejilla();
    std::vector<Ctotal_columna> t;
    std::int32_t sel = -1;
    ASSERT_TRUE(calcula_totales(*g, -1, t, sel));
    ASSERT_EQ(t.size(), 1u); // Código is skipped by caption, Estado is all zero
    EXPECT_EQ(t[0].columna, 3);
    EXPECT_EQ(t[0].decimales, 3);
    EXPECT_EQ(t[0].numeros, 3);
    EXPECT_EQ(sel, 1); // the current row is selected
    // The clicked column stays even when empty.
    ASSERT_TRUE(calcula_totales(*g, 1, t, sel));
    EXPECT_EQ(t.size(), 2u);
    // The dialog itself, answered by the script.
    Cguion guion;
    persona().agrega_respuesta(0, nullptr, "diaVCAMsuma");
    EXPECT_EQ(g->totales(2), 0);
}

TEST(venVCAM, ExportWritesVisibleColumnsToTheUserTextFile)
{
    Cdueno_rejilla* v = crea_dueno(filas_de({"1", "2", "3", "4", "5"}));
    ASSERT_NE(v, nullptr);
    Cborra b{v};
    venVCAM* g = v->rejilla();
    g->m_cabecera->m_anchos[1] = 0; // a column of width 0 is not exported
    std::string texto;
    ASSERT_EQ(g->texto_exportacion(false, texto), 0);
    std::istringstream s(texto);
    std::string linea;
    std::getline(s, linea);
    EXPECT_EQ(linea, "Código\tImporte\t\r");
    std::getline(s, linea);
    EXPECT_EQ(linea, "C00\t1\t\r");
    // The grid has editors: the new-row line comes out empty after the rows.
    EXPECT_NE(texto.find("C04\t5\t\r\n\t\t\r\n"), std::string::npos);
    // Only the selection, in selection order.
    g->m_solo_seleccion = true;
    g->m_lista->pon_actual(4);
    g->m_lista->selecciona(1, 1);
    ASSERT_EQ(g->texto_exportacion(false, texto), 0);
    EXPECT_EQ(texto, "Código\tImporte\t\r\nC04\t5\t\r\nC01\t2\t\r\n");
    // Bar mode: a TAB inside a value doubles its caption.
    v->filas[4].codigo = "a\tb";
    ASSERT_EQ(g->texto_exportacion(true, texto), 0);
    EXPECT_EQ(texto.substr(0, texto.find('\r')), "Código|Código|Importe|");

    // The text-editor route writes <user>.txt in the temporary folder and opens it.
    static std::string abierto;
    auto* anterior = gancho_abre_url;
    gancho_abre_url = [](const char* c) {
        abierto = c;
        return 0;
    };
    g->m_solo_seleccion = false;
    EXPECT_EQ(g->exporta(1), 0);
    gancho_abre_url = anterior;
    EXPECT_EQ(abierto, dirtemporal(usuario_windows(), "txt"));
    std::ifstream a(abierto, std::ios::binary);
    std::string contenido((std::istreambuf_iterator<char>(a)), std::istreambuf_iterator<char>());
    EXPECT_EQ(contenido.substr(0, contenido.find('\n')), "Código\tImporte\t\r");
}

TEST(venVCAM, PaintsOwnerBackgroundsAndMatchesTheReference)
{
    // The code column is frozen; the view is scrolled to the amounts' right edge.
    Cdueno_rejilla* v =
        crea_dueno(tabla_generada(30), "O4B1H", "rejilla_imagen",
                   "'Código|cod',-8 'Estado',6,0,:'Alta|Baja' 'Importe',>120");
    ASSERT_NE(v, nullptr);
    Cborra b{v};
    v->muestra("0 0 560 300");
    ASSERT_TRUE(espera_mostrada(v->m_hwnd));
    venVCAM* g = v->rejilla();
    g->pon_actual(1);
    g->m_lista->desplaza_h(100, 100000);
    g->pon_modo(1);
    procesa_pendientes();
    const QImage imagen = captura(v->m_hwnd);
    EXPECT_GT(v->pintadas, 0); // the owner painted the "Baja" rows
    EXPECT_EQ(compara_con_referencia(imagen, "rejilla.png", 0.02), "");
}

TEST(venVCAM, ColourCodeOfACellGivesItsBackgroundAndTextColours)
{
    Cdueno_rejilla* v = crea_dueno(tabla_generada(5), "O4L0", "rejilla_color");
    ASSERT_NE(v, nullptr);
    Cborra b{v};
    v->fila_color = 3;
    v->codigo_color = 34; // background 3, text 4
    v->muestra("0 0 500 300");
    ASSERT_TRUE(espera_mostrada(v->m_hwnd));
    venVCAM* g = v->rejilla();
    procesa_pendientes();
    const QImage lista = widget_ventana(g->m_lista->m_hwnd)->grab().toImage();
    const int alto = g->m_lista->m_alto_fila;
    const int ancho = g->m_cabecera->posiciones(2)[0];
    auto cuenta = [&](int fila, QRgb color) {
        int n = 0;
        for (int y = fila * alto; y < (fila + 1) * alto; ++y)
            for (int x = 0; x < ancho; ++x)
                n += lista.pixel(x, y) == color;
        return n;
    };
    auto azules = [&](int fila) { // dark blue text pixels, antialiasing allowed
        int n = 0;
        for (int y = fila * alto; y < (fila + 1) * alto; ++y)
            for (int x = 0; x < ancho; ++x) {
                const QRgb p = lista.pixel(x, y);
                n += qBlue(p) > 0x90 && qRed(p) < 0x70 && qGreen(p) < 0x70;
            }
        return n;
    };
    const QRgb fondo = qRgb(0xC0, 0xE0, 0xFF);
    EXPECT_GT(cuenta(3, fondo), ancho * alto / 2);
    EXPECT_EQ(cuenta(2, fondo), 0);
    // The text is drawn in text colour 4 on that background (antialiased edges aside).
    EXPECT_GT(azules(3), 5);
    EXPECT_EQ(azules(2), 0);
}

TEST(venVCAM, ListKeysMoveTheCurrentRowAndNotifyTheOwner)
{
    Cdueno_rejilla* v = crea_dueno(tabla_generada(100000));
    ASSERT_NE(v, nullptr);
    Cborra b{v};
    v->muestra();
    ASSERT_TRUE(espera_mostrada(v->m_hwnd));
    venVCAM* g = v->rejilla();
    g->m_lista->pon_primera(50000);
    procesa_pendientes();
    EXPECT_EQ(g->m_lista->primera(), 50000);
    QWidget* w = widget_ventana(g->m_lista->m_hwnd);
    w->setFocus();
    v->avisos.clear();
    g->pon_actual(50000);
    QTest::keyClick(w, Qt::Key_Down);
    procesa_pendientes();
    EXPECT_EQ(g->actual(), 50001);
    ASSERT_FALSE(v->avisos.empty());
    EXPECT_EQ(v->avisos.back().columna, VCAM_FILA);
    EXPECT_EQ(v->avisos.back().fila, 50001);
    // Sorting the whole table by amount.
    for (std::int32_t i = 0; i < g->numero(); ++i)
        g->m_mapa.agrega(&i);
    g->ordena(503, &g->m_mapa);
    double previo = -1;
    for (std::int32_t f = 0; f < g->numero(); f += 997) {
        const double x = texto_a_real(g->texto_celda(2, g->valor(2, f)).c_str());
        EXPECT_LE(previo, x);
        previo = x;
    }
}

TEST(venVCAM, CellModeArrowsMoveTheCurrentColumnAndTellTheOwner)
{
    Cdueno_rejilla* v = crea_dueno(tabla_generada(5), "O4Z", "rejilla_z");
    ASSERT_NE(v, nullptr);
    Cborra b{v};
    venVCAM* g = v->rejilla();
    g->pon_actual(1);
    auto tecla = [&](int vk) {
        Cmensaje m(nullptr, WM_KEYDOWN, static_cast<std::uintptr_t>(vk), 0, 3);
        g->mensaje(m);
    };
    std::vector<int> columnas;
    for (int vk : {VK_RIGHT, VK_RIGHT, VK_RIGHT, VK_LEFT, VK_LEFT, VK_LEFT}) {
        v->avisos.clear();
        tecla(vk);
        ASSERT_FALSE(v->avisos.empty());
        EXPECT_EQ(v->avisos.back().columna, VCAM_CELDA_MOVIDA);
        columnas.push_back(v->avisos.back().fila); // the column travels in the row field
    }
    // Right stops on the header's column count - 1, Left on 1, and both still tell.
    EXPECT_EQ(columnas, (std::vector<int>{1, 2, 2, 1, 1, 1}));
}

// ---------------------------------------------------------------------------------------
// Outline

namespace
{

struct Cregistro {
    std::int32_t nivel;
    std::int32_t desplegado;
};

std::vector<std::int32_t> visibles(const Cesquema& e)
{
    std::vector<std::int32_t> r;
    for (int p = 0; p < e.numero_visibles(); ++p)
        r.push_back(e.fila_de(p));
    return r;
}

std::vector<std::int32_t> niveles(Clis& l)
{
    std::vector<std::int32_t> r;
    for (int i = 0; i < l.numero(); ++i)
        r.push_back(l.elemento<Cregistro>(i)->nivel);
    return r;
}

Clis registros(std::initializer_list<Cregistro> v)
{
    Clis l(static_cast<int>(sizeof(Cregistro)));
    for (const Cregistro& r : v)
        l.agrega(&r);
    return l;
}

} // namespace

TEST(Cesquema, RebuildCorrectsLevels)
{
    struct Ccaso {
        std::initializer_list<Cregistro> filas;
        std::vector<std::int32_t> niveles;
    };
    const Ccaso casos[] = {
        {{{3, 1}, {1, 1}}, {1, 1}},                // the first row becomes level 1
        {{{1, 1}, {4, 1}}, {1, 2}},                // three levels deeper becomes one deeper
        {{{1, 1}, {2, 1}, {1, -1}}, {1, 2, 3}},    // a leaf goes under the last parent
        {{{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}, {7, -1}}, {1, 2, 3, 4, 5, 6, 7, 7}},
    };
    for (const Ccaso& c : casos) {
        Clis l = registros(c.filas);
        Cesquema e(&l);
        e.reconstruye();
        EXPECT_EQ(niveles(l), c.niveles);
    }
}

TEST(Cesquema, ExpandedRowsAreSavedAndRestored)
{
    Clis l = registros({{1, 1}, {2, 0}, {3, -1}, {1, 0}, {2, -1}});
    Cesquema e(&l);
    e.m_clave = "esquema_prueba";
    e.reconstruye();
    e.conmuta(e.visible_de(3), 0); // expand row 3: saved
    Clis m = registros({{1, 0}, {2, 0}, {3, -1}, {1, 0}, {2, -1}});
    Cesquema f(&m);
    ASSERT_EQ(f.lee_estado("esquema_prueba"), 0);
    f.reconstruye();
    EXPECT_EQ(m.elemento<Cregistro>(0)->desplegado, 1);
    EXPECT_EQ(m.elemento<Cregistro>(1)->desplegado, 0);
    EXPECT_EQ(m.elemento<Cregistro>(3)->desplegado, 1);
    EXPECT_EQ(m.elemento<Cregistro>(4)->desplegado, -1); // leaves stay leaves
    EXPECT_EQ(visibles(f), (std::vector<std::int32_t>{0, 1, 3, 4}));
}

TEST(Cesquema, CollapseIndentAndMoveKeepTheTable)
{
    // 0 A(1) 1 B(2) 2 b(leaf) 3 C(2) 4 D(1)
    Clis l = registros({{1, 1}, {2, 1}, {3, -1}, {2, 1}, {1, 1}});
    Cesquema e(&l);
    e.reconstruye();
    EXPECT_EQ(visibles(e), (std::vector<std::int32_t>{0, 1, 2, 3, 4}));
    e.conmuta(e.visible_de(1), 0); // collapse B
    EXPECT_EQ(visibles(e), (std::vector<std::int32_t>{0, 1, 3, 4}));
    e.conmuta(e.visible_de(0), 0); // collapse A
    EXPECT_EQ(visibles(e), (std::vector<std::int32_t>{0, 4}));
    e.conmuta(e.visible_de(0), 0); // expand A: B stays collapsed
    EXPECT_EQ(visibles(e), (std::vector<std::int32_t>{0, 1, 3, 4}));

    // Outdent at level 1 and indent under a shallower row do nothing.
    e.cambia_nivel(e.visible_de(0), false);
    EXPECT_EQ(niveles(l)[0], 1);
    e.cambia_nivel(e.visible_de(1), true); // row above (A, 1) is shallower
    EXPECT_EQ(niveles(l)[1], 2);
    // Indenting D under C expands nothing (C is expanded) and D goes to level 2.
    e.cambia_nivel(e.visible_de(4), false);
    e.cambia_nivel(e.visible_de(4), true);
    EXPECT_EQ(niveles(l)[4], 2);
    e.conmuta(e.visible_de(3), 0); // collapse C
    e.cambia_nivel(e.visible_de(4), true); // D under collapsed C: C is expanded again
    EXPECT_EQ(niveles(l)[4], 3);
    EXPECT_EQ(l.elemento<Cregistro>(3)->desplegado, 1);
    EXPECT_EQ(e.visible_de(4) >= 0, true);

    // Moving collapsed B before A takes its hidden leaf along.
    Clis m = registros({{1, 1}, {1, 0}, {2, -1}, {1, 1}});
    Cesquema f(&m);
    f.reconstruye();
    EXPECT_EQ(visibles(f), (std::vector<std::int32_t>{0, 1, 3}));
    Clis pos(4);
    const std::int32_t p1 = 1;
    pos.agrega(&p1);
    f.mueve(0, pos);
    EXPECT_EQ(niveles(m), (std::vector<std::int32_t>{1, 2, 1, 1}));
    EXPECT_EQ(m.elemento<Cregistro>(0)->desplegado, 0);
    EXPECT_EQ(m.elemento<Cregistro>(1)->desplegado, -1);
}

TEST(Cesquema, ConnectorLinesReturnWhereTheTextStarts)
{
    // 0 A(1) 1 B(2, has children) 2 b(leaf) 3 C(1)
    Clis l = registros({{1, 1}, {2, 1}, {3, -1}, {1, 1}});
    Cesquema e(&l);
    e.reconstruye();
    QImage imagen(200, 20, QImage::Format_RGB32);
    imagen.fill(Qt::white);
    QPainter p(&imagen);
    Cmetricas metricas;
    std::unique_ptr<Chdc> hdc = Chdc::de_pintor(&p, metricas);
    Cdibdc dc(hdc.get());
    Ccelda c;
    c.dc = &dc;
    c.izq = 5;
    c.sup = 0;
    c.der = 200;
    c.inf = 20;
    EXPECT_EQ(e.dibuja_lineas(c, 0), 25);
    EXPECT_EQ(e.dibuja_lineas(c, 1), 45);
    imagen.fill(Qt::white);
    EXPECT_EQ(e.dibuja_lineas(c, 2), 65);
    p.end();
    auto marcas = [&](int x, int y0, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            n += imagen.pixel(x, y) != qRgb(255, 255, 255);
        return n;
    };
    // The leaf b: level 1 goes on (C follows) over the full height, level 2 stops (no later
    // row at level 2 before C), its own level 3 reaches the middle only.
    EXPECT_GT(marcas(15, 0, 10), 0);
    EXPECT_GT(marcas(15, 11, 20), 0);
    EXPECT_EQ(marcas(35, 0, 20), 0);
    EXPECT_GT(marcas(55, 0, 10), 0);
    EXPECT_EQ(marcas(55, 11, 20), 0);
    // An empty line or no context: the cell's left edge.
    c.dc = nullptr;
    EXPECT_EQ(e.dibuja_lineas(c, 1), 5);
}


TEST(venVCAM, DetailLineShowsAndEditsTheCurrentRowThroughTheOwner)
{
    inigraba("vent", "detalle", "");
    auto* v = new Cdueno_rejilla;
    ASSERT_EQ(v->crea_ventana(nullptr, "O", "detalle",
                              "1  5:HSI500,,300,24\n5 'Código',1 'Estado',1 'Importe',1\n"
                              "1  500:VCAMO4,,:::60x,:::20y\n"
                              "500  'Código|cod',-8 'Estado',6,0,:'Alta|Baja' 'Importe',>120",
                              4),
              0);
    Cborra b{v};
    v->filas = tabla_generada(5);
    v->rejilla()->pon_numero(5, 0, 0);
    v->rejilla()->pon_modo(1);
    v->muestra();
    v->lista_pon_actual(500, 2);
    auto* h = dynamic_cast<venH*>(v->busca_id(5));
    ASSERT_NE(h, nullptr);
    std::string titulo, nombre, codigo, importe, siguiente;
    bool codigo_activo = false;
    {
        Cpersona_prueba p([&](Hventana d) {
            auto* w = dynamic_cast<Cventana*>(control_de(d));
            titulo = texto_ventana_sis(d);
            nombre = w->m_nombre.texto();
            codigo = w->texto_id(501);
            importe = w->texto_id(503);
            codigo_activo = ventana_habilitada(w->hwnd_hijo(501));
            const QImage img = captura(d);
            EXPECT_FALSE(img.isNull());
            if (const char* g = std::getenv("CUBREL_GUARDA_DETALLE"))
                img.save(g);
            w->pon_texto_id(503, "77.00");
            envia_mensaje(w->hwnd_hijo(503), EM_SETMODIFY, 1, 0);
            w->edicion_marca(503);
            Cmensaje s(d, WM_ORDEN, 1001, 0, 1001); // next row
            w->mensaje(s);
            siguiente = w->texto_id(501);
            Cmensaje c(d, WM_ORDEN, 1002, 0, 1002);
            w->mensaje(c);
        });
        EXPECT_EQ(h->abre_detalle(), 0);
    }
    EXPECT_EQ(titulo, "Línea de detalle");
    EXPECT_EQ(nombre, "panvcamFic_CEI");
    EXPECT_EQ(codigo, "C000002");
    EXPECT_EQ(importe, tabla_generada(5)[2].importe);
    EXPECT_TRUE(codigo_activo);
    EXPECT_EQ(v->filas[2].importe, "77.00"); // proposed to the owner for the current row
    EXPECT_EQ(siguiente, "C000003");
}
