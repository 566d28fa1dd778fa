// The document window's bookmarks: saving the path, organising them, the menu and going to
// one.
#include <QMenu>
#include <cstdio>

#include "app/budget/Cpresupuesto.h"
#include "app/navigation/marcadores.h"
#include "app/navigation/navegacion.h"
#include "app/windows/venDOC.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/ui/dialogos.h"

int venDOC::graba_marcador()
{
    // The suggested name is the summary of the first selected concept, cut to 255 characters; with
    // no selection it starts empty.
    char nombre[256] = {};
    const std::vector<std::int32_t> c = conceptos_seleccion();
    if (!c.empty())
        if (const char* r = m_documento->conceptos().res(c.front()))
            std::snprintf(nombre, sizeof nombre, "%s", r);
    // A non-zero answer (the dialog dismissed) saves nothing and reports success.
    if (pregunta_texto(m_hwnd, LEN("Grabar marcador"), LEN("¿Nombre del marcador?"), nombre,
                       nullptr, nullptr, nullptr, nullptr, "cubrel/menmar.htm") != 0)
        return 0;
    const int e = crea_marcador(*m_documento, nombre, m_camino.c_str());
    // The menu is rebuilt even when creating the bookmark failed, and that creation status is
    // returned.
    menu_marcadores();
    return e;
}

int venDOC::organiza_marcadores()
{
    if (carpeta_marcadores(*m_documento) <= 0)
        return error_mensaje("%s", LEN("No hay marcadores"));
    // Works on a copy, so m_camino changes only when entra_camino succeeds.
    std::string c = m_camino;
    if (const int e = entra_camino(c, CODIGO_MARCADORES))
        return e;
    pon_camino(c);
    actualiza(3);
    return 0;
}

void venDOC::menu_marcadores()
{
    Cmenu& m = menu_doc(Cmenu_doc::marcadores);
    (void)m.elimina(9450, 1);
    std::vector<Cmarcador> lista;
    if (lista_marcadores(*m_documento, lista) != 0)
        return;
    // Adds at most 50 bookmarks, with ids 9450 to 9499 and labels such as "&1 name". It stops at
    // the first failed insert.
    for (size_t n = 0; n < lista.size() && n < 50; ++n)
        if (m.inserta(9450 + static_cast<std::int32_t>(n),
                      formatea("&%d %s", static_cast<int>(n) + 1, lista[n].nombre.c_str()),
                      nullptr, 3) != 0)
            break;
}

void venDOC::engancha_menu_marcadores()
{
    // The menu is rebuilt each time it is about to open, so it reflects bookmarks added elsewhere.
    if (QMenu* q = menu_doc(Cmenu_doc::marcadores).menu_qt())
        QObject::connect(q, &QMenu::aboutToShow, q, [this] { menu_marcadores(); });
}

int venDOC::orden_marcadores(std::int32_t id)
{
    switch (id) {
    case 9400:
        (void)muestra_error(graba_marcador());
        return 1;
    case 9401:
        (void)muestra_error(organiza_marcadores());
        return 1;
    default:
        break;
    }
    std::string camino;
    // Any other id is read as bookmark index id - 9450: id 9452 opens the third one. An unknown
    // index leaves the path as it is, and the command is still reported as handled.
    if (camino_marcador(*m_documento, id - 9450, camino) == 0) {
        pon_camino(camino);
        actualiza(3);
    }
    return 1;
}
