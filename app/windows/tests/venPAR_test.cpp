// The parametric windows on a small project with fixture families: option clicks and their
// exclusions, the valid combinations, the featured derivatives kept in `fav`, dragging
// derivatives onto the document list, the global options written to `par_glo`, the
// utilities window's searches and the colouring of the statement language.
#include "app/windows/venPAR.h"

#include <QWidget>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/budget/Cpresupuesto.h"
#include "app/db/Creferencias.h"
#include "app/db/consultas.h"
#include "app/exchange/tests/proyecto_prueba.h"
#include "app/shell/escritorio/venPRI.h"
#include "app/windows/lexico_par.h"
#include "app/windows/tests/obra_ancla.h"
#include "app/windows/venDOC.h"
#include "app/windows/venPARGLO.h"
#include "app/windows/venPARUTI.h"
#include "app/windows/tests/panel_prueba.h"
#include "framework/core/Cdato.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "framework/core/persona_terminal.h"
#include "framework/ui/editor.h"
#include "framework/ui/sisven.h"
#include "framework/ui/tests/apoyo.h"
#include "framework/ui/venVCAM.h"
#include "platform/ado/Valor.h"

namespace
{

// ESPESOR (3 options) and ACABADO (2); 20 cm cannot be rugoso: five valid combinations.
constexpr const char* MURO = "\\ESPESOR\\10\\15\\20\\\n\\ACABADO\\liso\\rugoso\\\n"
                             "$E=\"no\"\n%E=(%A=c)&(%B=b)\nMO1:%A\n\\R\\Muro $A $B\\\n";
// One parameter with one option: a single valid combination.
constexpr const char* UNICO = "\\TIPO\\normal\\\nMO1:1\n\\R\\Unico\\\n";
// The global family: two parameters.
constexpr const char* GLOBAL = "\\CALIDAD\\normal\\alta\\\n\\ZONA\\norte\\sur\\este\\\n";

std::intptr_t envia(Cventana& v, std::uint32_t mensaje, std::int32_t id, std::int32_t fila,
                    std::int32_t columna)
{
    Cmensaje m(v.m_hwnd, mensaje, 0, 0, id);
    m.extra[0] = fila;
    m.extra[1] = columna;
    return v.mensaje(m);
}

// A grab of the window (at a fixed size unless `fija` is false) compared with its reference in the
// tests' data.
std::string compara_parametrico(Cventana& v, const char* nombre, bool fija = true)
{
    if (QWidget* w = widget_ventana(v.m_hwnd); w && fija)
        v.mueve(w->x(), w->y(), 560, 560, true, true);
    return compara_panel(v, nombre);
}

std::string estados(const Cparametrico& f)
{
    std::string s;
    for (int p = 0; p < f.parametros(); ++p) {
        if (p)
            s += '/';
        for (int o = 0; o < f.opciones(p); ++o)
            s += static_cast<char>('0' + f.estado_opcion(p, o));
    }
    return s;
}

// A new project with the families, opened for editing in a document window of a frame.
class VentanaParametrica : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(obra.creada()) << ultimo_error;
        Cpresupuesto& d = obra.doc();
        raiz = entero_sql(d, "select min(ide) from con");
        ASSERT_GT(raiz, 0);
        (void)concepto(d, "MO1", 7, 1, 10);
        muro = concepto(d, "MURO$", 2, 0, 0);
        unico = concepto(d, "UNI$", 2, 0, 0);
        programa(d, muro, MURO);
        programa(d, unico, UNICO);
        programa(d, 1, GLOBAL);
        (void)d.cierra();
        abre_documento(m, obra.ruta(), v);
        if (HasFatalFailure())
            return;
        edita_documento(*v);
    }
    void TearDown() override
    {
        derivados_arrastrados().clear();
        cierra_utilidades_parametricas(nullptr);
    }
    static std::int32_t concepto(Cpresupuesto& d, const char* cod, int tip, int cla, double pre)
    {
        Cdato c;
        (void)c.pon_texto(cod);
        const std::int32_t ide = d.crea_registro("con", c, tip, cla);
        EXPECT_GT(ide, 0) << ultimo_error;
        const ado::Valor p[] = {ado::Valor(pre), ado::Valor(ide)};
        EXPECT_EQ(ejecuta_sql("update con set pre=? where ide=?", d, p), 0);
        return ide;
    }
    static void programa(Cpresupuesto& d, std::int32_t ide, const char* pro)
    {
        const ado::Valor p[] = {ado::Valor(ide), ado::Valor::texto(pro)};
        ASSERT_EQ(ejecuta_sql("insert into conpar (ide,pro) values (?,?)", d, p), 0)
            << ultimo_error;
    }
    // The parametric window showing `familia`.
    venPAR* abre(std::int32_t familia)
    {
        venPAR* p = abre_ventana_parametrico(*v, nullptr);
        EXPECT_NE(p, nullptr) << ultimo_error;
        if (!p)
            return nullptr;
        (void)p->notifica(AVISO_PAR_FIJA, reinterpret_cast<std::intptr_t>(&familia));
        EXPECT_EQ(p->concepto(), familia);
        return p;
    }
    std::string texto(const char* sql, std::int32_t ide)
    {
        const ado::Valor p[] = {ado::Valor(ide)};
        const Cdato& d = consulta_valor(v->documento(), sql, p);
        return d.texto() ? d.texto() : "";
    }

    prueba_bc3::Ccarpeta carpeta;
    prueba_proyecto::Cobra_prueba obra{carpeta};
    Cmarco_ventanas m;
    venDOC* v = nullptr;
    std::int32_t raiz = 0, muro = 0, unico = 0;
};

} // namespace

TEST_F(VentanaParametrica, AClickGreysTheExcludedOptionsAndShowsTheDerivative)
{
    venPAR* p = abre(muro);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->lista_numero(500), 3);
    EXPECT_EQ(estados(p->evaluador()), "111/11");
    // Column 1 is the option letters: a click there changes nothing.
    EXPECT_EQ(envia(*p, WM_LBUTTONDOWN, 500, 2, 1), 0);
    EXPECT_EQ(estados(p->evaluador()), "111/11");
    // 20 cm (third row of the first parameter's column): rugoso is greyed out and liso chosen.
    EXPECT_EQ(envia(*p, WM_LBUTTONDOWN, 500, 2, 2), 0);
    EXPECT_EQ(estados(p->evaluador()), "112/30");
    EXPECT_NE(std::string(p->texto_id(111)).find("MUROca"), std::string::npos) << p->texto_id(111);
    EXPECT_NE(std::string(p->texto_id(112)).find("30"), std::string::npos) << p->texto_id(112);
    EXPECT_EQ(p->lista_numero(700), 1); // the one component, MO1
    // The excluded option draws grey, the chosen one blue.
    EXPECT_EQ(compara_parametrico(*p, "venPAR_opciones.png"), "");
    // A click on the excluded option changes nothing.
    EXPECT_EQ(envia(*p, WM_LBUTTONDOWN, 500, 1, 3), 0);
    EXPECT_EQ(estados(p->evaluador()), "112/30");
}

TEST_F(VentanaParametrica, OptionsBeyondThe27thAreNotDrawn)
{
    std::string pro = "\\LETRA";
    for (int i = 1; i <= 30; ++i)
        pro += "\\o" + std::to_string(i);
    pro += "\\\nMO1:1\n\\R\\r\\\n";
    Cpresupuesto& d = v->documento();
    const std::int32_t larga = concepto(d, "LARGA$", 2, 0, 0);
    programa(d, larga, pro.c_str());
    venPAR* p = abre(larga);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->lista_numero(500), 30);
    for (const auto& [fila, dibujada] :
         {std::pair{0, true}, {26, true}, {27, false}, {29, false}}) {
        SCOPED_TRACE(fila);
        Ccelda c;
        c.fila = fila;
        c.clave = 502;
        EXPECT_EQ(p->pinta_celda(c), dibujada ? 0 : 1);
    }
}

TEST_F(VentanaParametrica, ThePageOfCombinationsListsTheValidOnes)
{
    venPAR* p = abre(muro);
    ASSERT_NE(p, nullptr);
    EXPECT_STREQ(p->texto_id(9), "6");
    (void)p->contenedor_pon(900, 902);
    ASSERT_EQ(p->combinaciones().size(), 5u);
    EXPECT_EQ(p->lista_numero(600), 5);
    EXPECT_STREQ(p->texto_id(9), "5 / 6");
    std::vector<std::string> codigos;
    for (const Cderivado_par& c : p->combinaciones())
        codigos.push_back(c.codigo);
    EXPECT_EQ(codigos,
              (std::vector<std::string>{"MUROaa", "MUROab", "MUROba", "MURObb", "MUROca"}));
    EXPECT_EQ(p->combinaciones()[4].elecciones, (std::vector<std::int32_t>{3, 1}));
    EXPECT_EQ(compara_parametrico(*p, "venPAR_combinaciones.png"), "");
    // A double click on a row chooses its options.
    (void)p->doble_clic(600, 1);
    EXPECT_EQ(p->evaluador().codigo_derivado(), "MUROab");

    // A family with one valid combination, loaded while the page shows, selects it.
    (void)p->notifica(AVISO_PAR_FIJA, reinterpret_cast<std::intptr_t>(&unico));
    ASSERT_EQ(p->combinaciones().size(), 1u);
    EXPECT_EQ(p->lista_actual(600), 0);
    EXPECT_GE(p->evaluador().estado(), PAR_CALCULADO);
    EXPECT_NE(std::string(p->texto_id(111)).find("UNIa"), std::string::npos) << p->texto_id(111);
}

TEST_F(VentanaParametrica, FeaturedDerivativesSurviveAReloadThroughFav)
{
    venPAR* p = abre(muro);
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(envia(*p, WM_LBUTTONDOWN, 500, 0, 2), 0);
    ASSERT_EQ(envia(*p, WM_LBUTTONDOWN, 500, 1, 3), 0); // MUROab
    // Added twice on the first page: two entries.
    EXPECT_EQ(orden(*p, 114), 0);
    EXPECT_EQ(orden(*p, 114), 0);
    EXPECT_EQ(texto("select fav from conpar where ide=?", muro), "MUROab;MUROab;");
    // On the page of combinations a featured one is not added again, a new one is.
    (void)p->contenedor_pon(900, 902);
    (void)p->lista_pon_actual(600, 1);    // MUROab
    (void)p->lista_selecciona(600, 4, 1); // MUROca
    EXPECT_EQ(orden(*p, 114), 0);
    EXPECT_EQ(texto("select fav from conpar where ide=?", muro), "MUROab;MUROab;MUROca;");

    // Another window on the same project reads them back from the field.
    delete p;
    p = abre(muro);
    ASSERT_NE(p, nullptr);
    (void)p->contenedor_pon(900, 903);
    ASSERT_EQ(p->destacados().size(), 3u);
    EXPECT_EQ(p->lista_numero(400), 3);
    EXPECT_EQ(p->destacados()[2].codigo, "MUROca");
    EXPECT_EQ(p->destacados()[2].elecciones, (std::vector<std::int32_t>{3, 1}));
    EXPECT_DOUBLE_EQ(p->destacados()[2].precio, 30);
    // Removing on the featured page removes exactly the selected rows.
    (void)p->lista_pon_actual(400, 2);
    (void)p->lista_selecciona(400, 0, 1);
    EXPECT_EQ(orden(*p, 115), 0);
    EXPECT_EQ(texto("select fav from conpar where ide=?", muro), "MUROab;");
}

TEST_F(VentanaParametrica, DraggedDerivativesAreCreatedUnderTheCurrentParent)
{
    venPAR* p = abre(muro);
    ASSERT_NE(p, nullptr);
    (void)p->contenedor_pon(900, 902);
    (void)p->lista_pon_actual(600, 0);
    (void)p->lista_selecciona(600, 3, 1);
    // The drag starts on the grid of combinations: its owner gives the codes.
    Cmensaje inicio = Cmensaje::comando(p->m_hwnd, WM_COMMAND, 513, 600, 0);
    EXPECT_EQ(p->mensaje(inicio), 0);
    EXPECT_EQ(derivados_arrastrados(), (std::vector<std::string>{"MUROaa", "MURObb"}));

    Creferencias& r = v->referencias();
    ASSERT_EQ(r.modo, Creferencias::HIJOS_ORDEN);
    const std::int32_t padre = r.dueno;
    ASSERT_GT(padre, 0);

    // A project that is not open for editing refuses the drop and keeps the codes.
    Cpersona_terminal persona;
    Cinstala_persona instala(persona);
    ASSERT_EQ(v->documento().cambia_modo(0, 0), 0) << ultimo_error;
    EXPECT_NE(pega_derivados(*v), 0);
    EXPECT_STREQ(ultimo_error, "El archivo paralelo no está en edición");
    EXPECT_EQ(derivados_arrastrados().size(), 2u);

    ASSERT_EQ(v->documento().cambia_modo(1, 0), 0) << ultimo_error;
    ASSERT_EQ(pega_derivados(*v), 0) << ultimo_error;
    EXPECT_TRUE(derivados_arrastrados().empty());
    for (const char* cod : {"MUROaa", "MURObb"}) {
        SCOPED_TRACE(cod);
        const ado::Valor c[] = {ado::Valor::texto(cod)};
        const std::int32_t ide = entero_sql(v->documento(), "select ide from con where cod=?", c);
        ASSERT_GT(ide, 0);
        const ado::Valor q[] = {ado::Valor(padre), ado::Valor(ide)};
        EXPECT_GT(entero_sql(v->documento(), "select ide from rcc where com=? and des=?", q), 0);
        EXPECT_EQ(texto("select codpar from con where ide=?", ide), "MURO$");
    }
}

TEST_F(VentanaParametrica, AClickInTheGlobalWindowWritesParGlo)
{
    venPARGLO* g = abre_parametros_globales(*v, nullptr);
    ASSERT_NE(g, nullptr) << ultimo_error;
    EXPECT_EQ(v->panel(Cpanel_doc::global_parametrica), g);
    EXPECT_EQ(g->lista_numero(600), 3);
    // ZONA (column 3) "este"; the chosen CALIDAD stays chosen when clicked again.
    EXPECT_EQ(envia(*g, WM_LBUTTONDOWN, 600, 2, 3), 0);
    EXPECT_STREQ(v->documento().lee_cabecera("par_glo"), "1;3");
    EXPECT_EQ(envia(*g, WM_LBUTTONDOWN, 600, 0, 2), 0);
    EXPECT_STREQ(v->documento().lee_cabecera("par_glo"), "1;3");
    EXPECT_EQ(envia(*g, WM_LBUTTONDOWN, 600, 1, 2), 0);
    EXPECT_STREQ(v->documento().lee_cabecera("par_glo"), "2;3");
    EXPECT_EQ(compara_parametrico(*g, "venPARGLO_parametros.png"), "");
    // Left of the first parameter nothing changes.
    EXPECT_EQ(envia(*g, WM_LBUTTONDOWN, 600, 0, 1), 0);
    EXPECT_STREQ(v->documento().lee_cabecera("par_glo"), "2;3");
    // The program and library editors follow the edit permission.
    auto* e = dynamic_cast<Ceditor*>(g->hijo(200));
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->editable());
    EXPECT_NE(e->texto_plano().find("CALIDAD"), std::string::npos);
    // The document window's command opens the same window.
    EXPECT_EQ(orden(*v, 9205), 1);
    EXPECT_EQ(v->panel(Cpanel_doc::global_parametrica), g);
}

TEST_F(VentanaParametrica, TheUtilitiesSearchFamiliesAndOrphans)
{
    venPAR* p = abre(muro);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(orden(*p, 113), 0);
    venPARUTI* u = venPARUTI::actual();
    ASSERT_NE(u, nullptr);
    // Kept above the other windows.
    if (QWidget* w = widget_ventana(u->m_hwnd))
        EXPECT_TRUE(w->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(compara_parametrico(*u, "venPARUTI.png", false), "");
    EXPECT_EQ(orden(*u, 490), 0);
    EXPECT_EQ(v->lineas().numero(), 3) << "the three concepts with a program"; // 1, MURO$, UNI$

    // No orphan derivative: the message says so.
    Cpersona_terminal persona;
    Cinstala_persona instala(persona);
    persona.agrega_respuesta(0);
    EXPECT_EQ(orden(*u, 494), 0);
    EXPECT_EQ(persona.respuestas_pendientes(), 0);
    EXPECT_EQ(orden(*u, 1000), 0);
    EXPECT_EQ(venPARUTI::actual(), nullptr);
}

TEST(LexicoParametrico, StylesOfTheStatementLanguage)
{
    struct Caso {
        const char* texto;
        const char* estilos; // 0 normal, 1 comment, 2 reference, 3 keyword
    };
    const Caso casos[] = {
        {"\\R\\Muro $A\\", "33300000220"},
        {"MO1:%A(2) # nota", "0000222220111111"},
        {"$E=\"no\"\n\\C\\x", "220000003330"},
        {"a\\b\\", "0000"},
        {"%1", "00"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        std::string s = estilos_sentencias(c.texto);
        for (char& ch : s)
            ch = static_cast<char>('0' + ch);
        EXPECT_EQ(s, c.estilos);
    }
}

TEST_F(VentanaParametrica, PinningAndUndoOfTheProgram)
{
    venPAR* p = abre_ventana_parametrico(*v, nullptr);
    ASSERT_NE(p, nullptr);
    v->situa_concepto(muro);
    EXPECT_EQ(p->concepto(), muro);
    // Button 2 pins the shown concept: the document's moves no longer change it.
    EXPECT_EQ(orden(*p, 2), 0);
    EXPECT_EQ(p->fijo(), muro);
    v->situa_concepto(unico);
    EXPECT_EQ(p->concepto(), muro);
    EXPECT_EQ(orden(*p, 2), 0);
    EXPECT_EQ(p->fijo(), 0);
    EXPECT_EQ(p->concepto(), unico);

    // A new program is saved at once and forgets the stored combinations; undo brings back
    // the text the concept had when it was entered.
    const std::string nuevo = "\\ESPESOR\\10\\15\\\nMO1:%A\n\\R\\Muro $A\\";
    Cmensaje m(p->m_hwnd, WM_ORDEN, 100, reinterpret_cast<std::intptr_t>(nuevo.c_str()), 100);
    EXPECT_EQ(p->mensaje(m), 0);
    EXPECT_EQ(texto("select pro from conpar where ide=?", unico), nuevo);
    EXPECT_EQ(p->evaluador().opciones(0), 2);
    Cpersona_terminal persona;
    Cinstala_persona instala(persona);
    persona.agrega_respuesta(0); // "Si"
    EXPECT_EQ(orden(*p, 1003), 0);
    EXPECT_EQ(persona.respuestas_pendientes(), 0);
    EXPECT_EQ(texto("select pro from conpar where ide=?", unico),
              std::string(UNICO).substr(0, std::strlen(UNICO) - 1));
    EXPECT_EQ(p->evaluador().opciones(0), 1);
}

TEST_F(VentanaParametrica, TransferAndLocateInTheParallelWindow)
{
    // A second project with the same family and another one, in the frame's other window.
    // A derivative is calculated there with that project's own family.
    prueba_proyecto::Cobra_prueba otra{carpeta, "otra.qub"};
    ASSERT_TRUE(otra.creada()) << ultimo_error;
    (void)concepto(otra.doc(), "MO1", 7, 1, 10);
    programa(otra.doc(), concepto(otra.doc(), "MURO$", 2, 0, 0), MURO);
    const std::int32_t otro2 = concepto(otra.doc(), "OTRO$", 2, 0, 0);
    programa(otra.doc(), otro2, UNICO);
    (void)otra.doc().cierra();
    ASSERT_EQ(abre_ventana_documento(&m.marco, 1, otra.ruta().c_str(), "", ""), 0) << ultimo_error;
    venDOC* w = ventana_documento(&m.marco, 1);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(v->paralela(), w);
    Cpersona_terminal persona;
    Cinstala_persona instala(persona);

    venPAR* p = abre(muro);
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(envia(*p, WM_LBUTTONDOWN, 500, 1, 2), 0);
    ASSERT_EQ(envia(*p, WM_LBUTTONDOWN, 500, 1, 3), 0); // MURObb
    EXPECT_NE(p->traspasa(), 0);
    EXPECT_STREQ(ultimo_error, "El archivo paralelo no está en edición");
    ASSERT_EQ(w->documento().cambia_modo(1, 0), 0) << ultimo_error;

    // No parametric window there: the derivative is created under its current parent.
    ASSERT_EQ(p->traspasa(), 0) << ultimo_error;
    const ado::Valor c[] = {ado::Valor::texto("MURObb")};
    const std::int32_t creado = entero_sql(w->documento(), "select ide from con where cod=?", c);
    ASSERT_GT(creado, 0);
    const ado::Valor q[] = {ado::Valor(w->referencias().dueno), ado::Valor(creado)};
    EXPECT_GT(entero_sql(w->documento(), "select ide from rcc where com=? and des=?", q), 0);

    // With a parametric window there, the program of its concept is overwritten.
    venPAR* otro = abre_ventana_parametrico(*w, nullptr);
    ASSERT_NE(otro, nullptr);
    (void)otro->notifica(AVISO_PAR_FIJA, reinterpret_cast<std::intptr_t>(&otro2));
    EXPECT_EQ(otro->evaluador().parametros(), 1);
    ASSERT_EQ(p->traspasa(), 0) << ultimo_error;
    EXPECT_EQ(otro->evaluador().parametros(), 2);

    // A derived code is located in the parallel window: family shown, options set.
    (void)orden(*otro, 2); // released: it follows its document window again
    Cparametrico* f = situa_derivado_paralelo(*v, "MUROab", "");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f, &otro->evaluador());
    EXPECT_EQ(f->codigo_derivado(), "MUROab");
    EXPECT_EQ(situa_derivado_paralelo(*v, "NADA1", ""), nullptr);
}

// Regression: a refused program left the evaluator with parameters and no choices, and the
// option grid's headers read past the choices.
TEST_F(VentanaParametrica, AFamilyWithTooManyParametersIsRefusedWhole)
{
    std::string pro;
    for (int i = 1; i <= 25; ++i)
        pro += "\\P" + std::to_string(i) + "\\x\\y\\\n";
    pro += "MO1:1\n\\R\\r\\\n";
    Cpresupuesto& d = v->documento();
    std::int32_t grande = concepto(d, "GRANDE$", 2, 0, 0);
    programa(d, grande, pro.c_str());
    venPAR* p = abre_ventana_parametrico(*v, nullptr);
    ASSERT_NE(p, nullptr);
    EXPECT_NE(p->notifica(AVISO_PAR_FIJA, reinterpret_cast<std::intptr_t>(&grande)), 0);
    EXPECT_NE(std::string(ultimo_error).find("Demasiados"), std::string::npos) << ultimo_error;
    // Refused whole: no half-defined family whose grid would read choices it does not have.
    EXPECT_EQ(p->evaluador().parametros(), 0);
    // The other pages stay usable: nothing is listed for the refused family.
    (void)p->contenedor_pon(900, 902);
    EXPECT_TRUE(p->combinaciones().empty());
    Ccelda c;
    c.fila = 0;
    c.clave = 502 + 24;
    EXPECT_EQ(p->pinta_celda(c), 1);
}
