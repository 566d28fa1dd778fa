/*
 * Drives the list dialogs through their free functions, with a scripted person or a callback that
 * acts on the dialog's window in place of a user. Each test builds its rows with lista, which
 * keeps the given order so a row's index is its position, and answers a dialog through orden,
 * which hands a WM_ORDEN command straight to the window object; in these tests 1000 accepts and
 * 1001 cancels. Under a Cguion, the answers queued with agrega_respuesta are taken by the dialog
 * whose name they carry, so no window needs input.
 */
#include "framework/ui/listas.h"

#include "framework/ui/listado.h"

#include <string>

#include <gtest/gtest.h>

#include "apoyo.h"
#include "framework/core/lis.h"
#include "framework/core/listex.h"
#include "framework/core/persona.h"
#include "framework/ui/sisven.h"
#include "framework/ui/ven.h"

namespace
{

// Adds the strings in list order, so in every test a row's index is its place in the initializer
// list, counting from zero.
Clistex lista(std::initializer_list<const char*> t)
{
    Clistex l;
    for (const char* s : t)
        l.agrega(s);
    return l;
}

// ASSERT_NE inside a void helper only returns from the helper, so a missing window object fails
// the test without sending anything.
void orden(Hventana h, std::int32_t id)
{
    auto* v = dynamic_cast<Cventana*>(control_de(h));
    ASSERT_NE(v, nullptr);
    Cmensaje m(h, WM_ORDEN, static_cast<std::uintptr_t>(id), 0, id);
    // Calling mensaje directly runs the dialog's command handling at once, inside the callback,
    // instead of queueing the message.
    v->mensaje(m);
}

} // namespace

TEST(Listas, PatternSearchTriesThePatternThenPrefixThenInside)
{
    // Two rows start with "horm" (rows 0 and 2), which the "horm" cases below rely on.
    const Clistex t = lista({"hormigon", "acero", "hormigon armado", "madera"});
    const struct {
        const char* patron;
        bool primera;
        std::int32_t indice;
    } casos[] = {
        {"acero", false, 1},   // itself
        {"mad", false, 3},     // second attempt: "mad*"
        {"cer", false, 1},     // third attempt: "*cer*"
        {"horm", true, 0},     // two matches: the first with the flag
        {"a*o", false, 1},     // a wildcard: only itself
        {"zzz", false, -1},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.patron);
        // Each case gives the row index, or -1 when none of the attempts matches.
        EXPECT_EQ(selecciona_patron(nullptr, t, c.patron, "Material", c.primera), c.indice);
    }
    // An empty list has nothing to match, so any pattern gives -1.
    EXPECT_EQ(selecciona_patron(nullptr, Clistex(), "x", "M", false), -1);
    // Several matches go to the dialog; its answer is an index among them.
    Cguion g;
    persona().agrega_respuesta(1, nullptr, "dialissel");
    // "horm" matches rows 0 and 2; with the flag off the scripted dialog answers 1, the second
    // match, which maps back to row 2 of the full list.
    EXPECT_EQ(selecciona_patron(nullptr, t, "horm", "Material", false), 2);
}

TEST(Listas, ListDialogAnswersAndCancels)
{
    const Clistex t = lista({"uno", "+dos", "*tres"});
    // actual goes in as the current row and comes back changed: the dialog writes -1 into it on
    // cancel and keeps 2 on accept.
    std::int32_t actual = 1;
    {
        // The braces end each Cpersona_prueba before the checks, so each callback is in place only
        // while its own dialog runs.
        Cpersona_prueba p([&](Hventana h) { orden(h, 1001); });
        EXPECT_EQ(dialogo_lista(nullptr, t, &actual, "Cabecera"), -1);
    }
    EXPECT_EQ(actual, -1);
    actual = 2;
    {
        Cpersona_prueba p([&](Hventana h) { orden(h, 1000); });
        EXPECT_EQ(dialogo_lista(nullptr, t, &actual, "Cabecera"), 2);
    }
    EXPECT_EQ(actual, 2);
}

TEST(Listas, SelectionListDialog)
{
    const Clistex t = lista({"a", "b", "c"});
    int aceptado = 0;
    std::string titulo;
    std::int32_t r;
    {
        Cpersona_prueba p([&](Hventana h) {
            titulo = texto_ventana_sis(h);
            orden(h, 1000);
        });
        // Single selection with no current row: accepting gives row 0, sets aceptado to 1, and
        // ultima_seleccion still reports that row after the dialog has gone.
        r = lista_seleccion("Elija", t, nullptr, nullptr, true, &aceptado);
    }
    EXPECT_EQ(titulo, "Elija");
    EXPECT_EQ(r, 0);
    EXPECT_EQ(aceptado, 1);
    EXPECT_EQ(ultima_seleccion(), 0);
    {
        Cpersona_prueba p([&](Hventana h) { orden(h, 1001); });
        // Cancelling gives MODAL_ESCAPE rather than a row index, and aceptado may be passed as
        // nullptr.
        r = lista_seleccion("Elija", t, nullptr, nullptr, true, nullptr);
    }
    EXPECT_EQ(r, MODAL_ESCAPE);
    // Several rows allowed, no current row: accepting empties the selection and cancels.
    Clis sel(4);
    {
        Cpersona_prueba p([&](Hventana h) {
            titulo = texto_ventana_sis(h);
            orden(h, 1000);
        });
        // With several rows allowed, the title gains a "MULTIPLE: " prefix.
        r = lista_seleccion("Elija", t, nullptr, &sel, false, nullptr);
    }
    EXPECT_EQ(titulo, "MULTIPLE: Elija");
    EXPECT_EQ(r, MODAL_ESCAPE);
    EXPECT_EQ(sel.numero(), 0);
    // Without a person the script gives the row.
    Cguion g;
    persona().agrega_respuesta(2, nullptr, "strsel");
    // The scripted answer 2 is returned and is also left as the only entry of sel.
    EXPECT_EQ(lista_seleccion("Elija", t, nullptr, &sel, false, nullptr), 2);
    ASSERT_EQ(sel.numero(), 1);
    EXPECT_EQ(*sel.elemento<std::int32_t>(0), 2);
}

TEST(Listas, TextWindowIsUpdatedThroughItsHolder)
{
    Cventana* v = nullptr;
    // The holder starts null, so the first call creates the window and stores it in v; its text
    // "uno" lands in control 200.
    ASSERT_EQ(ventana_datos(&v, nullptr, "Datos", "Cabecera", 40, 10, nullptr, nullptr, "uno"), 0);
    ASSERT_NE(v, nullptr);
    Cventana* primera = v;
    EXPECT_STREQ(v->texto_id(200), "uno");
    // With the holder already set, the same window is reused: v is unchanged, while control 200
    // and the title take the new values.
    ASSERT_EQ(ventana_datos(&v, nullptr, "Datos 2", "Cabecera", 40, 10, nullptr, nullptr, "dos"), 0);
    EXPECT_EQ(v, primera);
    EXPECT_STREQ(v->texto_id(200), "dos");
    EXPECT_EQ(texto_ventana_sis(v->m_hwnd), "Datos 2");
    // Closing through the holder also clears it, so the next ventana_datos call starts from a null
    // holder again.
    cierra_ventana_guardada(&v);
    EXPECT_EQ(v, nullptr);
    // Without a window, the text update answers -1.
    EXPECT_EQ(ventana_datos_texto(nullptr, "x"), -1);
}

TEST(Listas, StepWindowWaitsForNextOrClose)
{
    // The step window comes back with its handle at once; each WM_NOTIFICA below then shows a step
    // and waits for an answer.
    const Hventana h = ventana_seguimiento(nullptr, "Pasos", "Siguiente paso", 40, 5, nullptr,
                                           nullptr);
    ASSERT_NE(h, nullptr);
    auto* v = dynamic_cast<Cventana*>(control_de(h));
    std::string visto;
    std::intptr_t r = -9;
    {
        Cpersona_prueba p([&](Hventana w) {
            visto = v->texto_id(200);
            orden(w, 1000);
        });
        // The step text goes as lparam; by the time the send returns, the callback has read
        // control 200 and pressed 1000, which gives 0.
        r = envia_mensaje(h, WM_NOTIFICA, 0, reinterpret_cast<std::intptr_t>("paso 1"));
    }
    EXPECT_EQ(visto, "paso 1");
    EXPECT_EQ(r, 0);
    {
        Cguion g;
        persona().agrega_respuesta(1, nullptr, "diasig");
        // Under the script, the answer 1 queued for "diasig" is returned by the send instead.
        EXPECT_EQ(envia_mensaje(h, WM_NOTIFICA, 0, reinterpret_cast<std::intptr_t>("paso 2")), 1);
    }
    destruye_ventana(h);
}

TEST(Listas, ListDialogWithIconsKeepsTheRowsInTheOrderChosen)
{
    Clistex textos;
    for (const char* t : {"Primero", "Segundo\tcon tabulador", "Tercero"})
        (void)textos.agrega(t);
    Clis seleccion(4);
    std::int32_t r = -9;
    std::string titulo, resumen;
    {
        Cpersona_prueba p([&](Hventana h) {
            auto* v = dynamic_cast<Cventana*>(control_de(h));
            titulo = texto_ventana_sis(h);
            // Control 500 is the dialog's list.
            Clista* l = clista_de(v->busca_id(500));
            ASSERT_NE(l, nullptr);
            // Making row 2 current before row 0 sets the order the selection keeps: 2 first, then
            // 0.
            l->pon_actual(2, 2);
            l->pon_actual(0, 2);
            // texto_id can give null, so it is checked before the string is built.
            resumen = v->texto_id(101) ? v->texto_id(101) : "";
            Cmensaje m(h, WM_ORDEN, 1000, 0, 1000);
            v->mensaje(m);
        });
        r = dialogo_lista_texto(nullptr, "Elija", nullptr, textos, &seleccion, "¡¡01001616BAR1",
                                "cubrel/lista.htm", nullptr);
    }
    EXPECT_EQ(r, 0);
    EXPECT_EQ(titulo, "Elija");
    ASSERT_EQ(seleccion.numero(), 2);
    EXPECT_EQ(*seleccion.elemento<std::int32_t>(0), 2);
    EXPECT_EQ(*seleccion.elemento<std::int32_t>(1), 0);
    EXPECT_FALSE(resumen.empty());

    {
        Cpersona_prueba p([&](Hventana h) {
            auto* v = dynamic_cast<Cventana*>(control_de(h));
            Cmensaje m(h, WM_ORDEN, 1001, 0, 1001);
            v->mensaje(m);
        });
        // Cancelling returns 1 and empties the selection list, which came in with two rows.
        r = dialogo_lista_texto(nullptr, "Elija", "Una", textos, &seleccion, nullptr, "", "");
    }
    EXPECT_EQ(r, 1);
    EXPECT_EQ(seleccion.numero(), 0);
    {
        Cpersona_prueba p([&](Hventana h) {
            auto* v = dynamic_cast<Cventana*>(control_de(h));
            // Row 1 is made current first, so the double click acts on it; no selection list is
            // passed this time.
            v->lista_pon_actual(500, 1);
            Cmensaje m(h, WM_ORDEN, 500, 1, 500); // a double click on the list
            v->mensaje(m);
        });
        r = dialogo_lista_texto(nullptr, "Elija", "Una", textos, nullptr, nullptr, "", "");
    }
    EXPECT_EQ(r, 1);
}
