// The history window over a project's undo history: redo rows marked above the undo rows,
// the detail pane and the buttons. The grab goes to the folder CUBREL_CAPTURAS names.
#include <QImage>
#include <QWidget>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include "app/db/Cdeshacer.h"
#include "app/db/Cdocumento.h"
#include "app/db/Cruta.h"
#include "app/db/formulario.h"
#include "app/windows/rutas_ventana.h"
#include "app/windows/deshacer.h"
#include "framework/core/mem.h"
#include "framework/ui/sisven.h"
#include "framework/ui/tests/apoyo.h"
#include "framework/ui/ven.h"
#include "framework/ui/venVCAM.h"

namespace
{

// One cell read back from the grid: its formatted text, its text colour, and whether the grid
// returned it.
struct Celda {
    std::string texto;
    uint32_t color = 0;
    bool hay = false;
};

// Asks the history grid (id 500) for one cell. The command's high 16 bits carry VCAM_CELDA and the
// low bits the grid id, and the column key is 500 plus the column index, so column 8 is key 508.
// hay is true only when the window answers 0, which is how a row past the end is detected. A null
// formatted text becomes "".
Celda celda(Cventana& v, int fila, int columna)
{
    Ccelda c;
    c.fila = fila;
    c.clave = 500 + columna;
    Cmensaje m(v.m_hwnd, WM_COMMAND, static_cast<std::uintptr_t>(VCAM_CELDA) << 16 | 500,
               reinterpret_cast<std::intptr_t>(&c), 500);
    Celda r;
    r.hay = v.mensaje(m) == 0;
    const char* t = c.valor.texto_formato(true, true, false);
    r.texto = t ? t : "";
    r.color = c.color_texto;
    return r;
}

// Sends a WM_ORDEN carrying the id as both wparam and message id, as a button press does. The
// window's answer is ignored.
void pulsa(Cventana& v, int32_t id)
{
    Cmensaje m(v.m_hwnd, WM_ORDEN, static_cast<std::uintptr_t>(id), 0, id);
    v.mensaje(m);
}

} // namespace

TEST(VentanaDeshacer, filas_de_rehacer_marcadas_y_botones)
{
    // Each process gets its own temporary folder, cleared before and after the test, so the
    // project file is always created fresh.
    const auto dir = std::filesystem::temp_directory_path() /
                     ("cubrel_deshacer_" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    {
        Cproyecto doc;
        ASSERT_EQ(doc.crea((dir / "obra.qub").string().c_str()), 0) << ultimo_error;
        Ctabla* con = doc.tabla("con");
        const int32_t ide = con->busca_clave3(0, "MURO", 0, BUSCA_CREA);
        ASSERT_GT(ide, 0) << ultimo_error;
        // The history is bound to the project and activated before any change, so each summary
        // write below is recorded as an undo entry.
        Cdeshacer h;
        h.vincula(&doc);
        h.pon_activo(1);
        // 101 summary writes (0 to 100) leave 100 undo records, as the next check expects.
        for (int i = 0; i <= 100; ++i)
            ASSERT_EQ(con->pon_resumen(ide, ("cambio " + std::to_string(i)).c_str()), 0);
        EXPECT_EQ(h.deshechos().size(), 100u);
        // Two undos then one redo leave 99 undo records and 1 redo record, so the window's list
        // below holds 100 rows.
        ASSERT_EQ(h.deshaz(nullptr), 0);
        ASSERT_EQ(h.deshaz(nullptr), 0);
        ASSERT_EQ(h.rehaz(nullptr), 0);

        const Hventana w = ventana_deshacer(h, 1, "Deshacer - obra");
        ASSERT_NE(w, nullptr) << ultimo_error;
        auto* v = dynamic_cast<Cventana*>(control_de(w));
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->lista_numero(500), 100);
        // Row 0 is the redo record, in the marked colour; then the undo records, newest first.
        const Celda r0 = celda(*v, 0, 8), r1 = celda(*v, 1, 8), r99 = celda(*v, 99, 8);
        EXPECT_EQ(r0.texto, "cambio 100"); // the value before the first undo
        EXPECT_NE(r0.color, 0u);
        EXPECT_EQ(r1.texto, "cambio 98");
        EXPECT_EQ(r1.color, 0u);
        EXPECT_EQ(celda(*v, 1, 2).texto, "con");
        EXPECT_EQ(celda(*v, 1, 4).texto, "res");
        EXPECT_EQ(celda(*v, 1, 7).texto, "MURO");
        EXPECT_EQ(celda(*v, 0, 1).texto, "1");
        EXPECT_TRUE(r99.hay);
        // Row 100 is one past the 100 rows, so the grid returns no cell.
        EXPECT_FALSE(celda(*v, 100, 8).hay);
        EXPECT_EQ(v->lee_marca_id(1002), 1);
        v->lista_pon_actual(500, 2); // the marked row shows its colour when not current
        procesa_pendientes();
        // A capture is written only when CUBREL_CAPTURAS is set, so normal runs leave no image.
        if (const char* c = std::getenv("CUBREL_CAPTURAS"))
            captura(w).save(QString::fromStdString(std::string(c) + "/historia.png"));

        // "Deshacer" undoes the first undo row; "Limpia" empties both lists.
        pulsa(*v, 1000);
        // After the button undoes once more, the undo stack holds 98 and the redo stack 2. The
        // redo rows now lead the list, "cambio 99" first and then "cambio 100", both in the marked
        // colour.
        EXPECT_STREQ(con->lee_resumen(ide), "cambio 98");
        EXPECT_EQ(h.rehechos().size(), 2u);
        EXPECT_EQ(celda(*v, 0, 8).texto, "cambio 99");
        EXPECT_EQ(celda(*v, 1, 8).texto, "cambio 100");
        EXPECT_NE(celda(*v, 1, 8).color, 0u);
        // Button 1003 is "Limpia"; once both lists are empty the "Deshacer" button (1000) is
        // disabled.
        pulsa(*v, 1003);
        EXPECT_TRUE(h.deshechos().empty() && h.rehechos().empty());
        EXPECT_FALSE(celda(*v, 0, 8).hay);
        EXPECT_FALSE(widget_ventana(v->busca_id(1000)->m_hwnd)->isEnabled());
        destruye_ventana(w);
        // Pending events are processed so the window's destruction reaches the history and clears
        // its view pointer before it is checked.
        procesa_pendientes();
        EXPECT_EQ(h.vista, nullptr);
        // The history is unbound before the project closes.
        h.vincula(nullptr);
        (void)doc.cierra();
    }
    std::filesystem::remove_all(dir);
}

// A concept panel made from a layout with field macros: the expanded controls show the
// values through their routes and a typed change is written back.
class Panel : public Cventana
{
public:
    // Handles only WM_ORDEN for a control that has a route. It builds the change from the text in
    // lparam and the control's mark, then writes it through the route for the panel's key.
    // Everything else returns 1, and so does every order while rutas is still null.
    std::intptr_t mensaje(Cmensaje& m) override
    {
        if (m.mensaje == WM_ORDEN && rutas && rutas->busca(m.id) >= 0) {
            Ccambio_control c;
            c.id = m.id;
            c.texto = reinterpret_cast<const char*>(m.lparam);
            c.entero = static_cast<int32_t>(lee_marca_id(m.id));
            return rutas->toma(c, clave);
        }
        return 1;
    }
    Crutas* rutas = nullptr;
    int32_t clave = 0;
};

TEST(PanelRutas, formulario_expandido_muestra_y_graba)
{
    const auto dir = std::filesystem::temp_directory_path() /
                     ("cubrel_panel_" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    {
        Cproyecto doc;
        ASSERT_EQ(doc.crea((dir / "obra.qub").string().c_str()), 0) << ultimo_error;
        Ctabla* con = doc.tabla("con");
        Ctabla* rot = doc.tabla("rot");
        // The unit m2 gets a summary and the concept's uni field points at it, which is why the
        // unit control later shows code and summary together.
        const int32_t m2 = rot->busca_clave2(1, "m2", BUSCA_CREA);
        ASSERT_EQ(rot->pon_resumen(m2, "metro cuadrado"), 0);
        const int32_t ide = con->busca_clave3(0, "MURO", 0, BUSCA_CREA);
        ASSERT_EQ(con->pon_resumen(ide, "muro de fábrica"), 0);
        Cdato u = Cdato::Cdato_entero(m2);
        ASSERT_EQ(con->modifica_campo(ide, "uni", u, nullptr), 0);

        auto* p = new Panel;
        Ccontroles_ventana controles(*p);
        Crutas rutas(&controles, 0);
        // Two CAMPO macros, the second with an explicit control id 300. The same texto is expanded
        // first, then used to build the window and printed if creation fails.
        std::string texto = "1 CAMPO(res)\n1 CAMPO(uni,300;4)\n";
        ASSERT_EQ(expande_formulario(*con, texto, rutas), 0) << ultimo_error;
        ASSERT_EQ(p->crea_ventana(nullptr, "O", "panelprueba", texto.c_str(), 4), 0)
            << ultimo_error << "\n" << texto;
        p->rutas = &rutas;
        p->clave = ide;
        // Every route shows record ide in its control.
        for (size_t i = 0; i < rutas.rutas.size(); ++i)
            EXPECT_EQ(rutas.muestra(static_cast<int>(i), ide), 0) << ultimo_error;
        EXPECT_STREQ(p->texto_id(20000), "muro de fábrica");
        EXPECT_STREQ(p->texto_id(300), "m2 \xB7 metro cuadrado");
        p->muestra();
        if (QWidget* w = widget_ventana(p->m_hwnd))
            p->mueve(w->x(), w->y(), 520, 120, true, true);
        procesa_pendientes();
        if (const char* c = std::getenv("CUBREL_CAPTURAS"))
            captura(p->m_hwnd).save(QString::fromStdString(std::string(c) + "/panel.png"));
        // A typed summary goes through the route into the record.
        p->pon_texto_id(20000, "muro de ladrillo");
        Ccambio_control c;
        c.id = 20000;
        c.texto = "muro de ladrillo";
        EXPECT_EQ(rutas.toma(c, ide), 0);
        EXPECT_STREQ(con->lee_resumen(ide), "muro de ladrillo");
        delete p;
        (void)doc.cierra();
    }
    std::filesystem::remove_all(dir);
}
