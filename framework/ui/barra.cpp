/*
 * Keeps four toolbar configurations in the settings as lists of menu command ids, with 0 standing
 * for a separator, and turns the current one into layout lines from each menu item's icon and
 * text. cambia_configuracion_barra stores the chosen number, composes those lines and hands them
 * to the owner's container; the configuration menu and aplica_nivel_barra read the same settings.
 * Cpanbar_listas holds the dialog's available and current entries and writes the ids back after
 * each edit, keeping the ids read at opening for a cancel. Cpanbar, the window around it,
 * recomposes the owner's strip after each action, so every change shows at once. personaliza_barra
 * builds the dialog's layout text, runs it modally and then restores the previous modal result and
 * focus.
 */
#include "framework/ui/barra.h"

#include <QAction>
#include <QPainter>
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "framework/core/lengua.h"
#include "framework/core/lis.h"
#include "framework/core/listex.h"
#include "framework/core/mem.h"
#include "framework/graphics/Cdibdc.h"
#include "framework/graphics/hdc.h"
#include "framework/sys/regini.h"
#include "framework/ui/aspecto.h"
#include "framework/ui/ayuda.h"
#include "framework/ui/dialogos.h"
#include "framework/ui/intern/pintura.h"
#include "framework/ui/marco.h"
#include "framework/ui/menu.h"
#include "framework/ui/sisven.h"
#include "framework/ui/venVCAM.h"
#include "framework/ui/ven.h"

namespace
{

// Configuration 0 has no suffix, so its key is plain "barra"; n = 2 gives "barra2".
const char* sufijo_barra(int n)
{
    return n ? formatea("%d", n) : "";
}

int configuracion_actual()
{
    const int n = inilee_entero("actual", "barraN", 0);
    // A stored value outside 0..3 falls back to 0, so a damaged setting still selects one of the
    // four configurations.
    return n >= 0 && n <= 3 ? n : 0;
}

std::vector<std::int32_t> ids_de_lis(const Clis& l)
{
    std::vector<std::int32_t> v;
    for (int i = 0; i < l.numero(); ++i)
        v.push_back(*l.elemento<std::int32_t>(i));
    return v;
}

// Copies the default array up to its first negative value; a null pointer gives an empty list. For
// {5, 0, 7, -1} the result is 5, 0, 7, and the 0 stays as a separator.
std::vector<std::int32_t> defecto_fijo(const std::int32_t* d)
{
    std::vector<std::int32_t> v;
    for (; d && *d >= 0; ++d)
        v.push_back(*d);
    return v;
}

// ICONO_MARCA marks the current configuration in the configuration menu. Items whose icon equals
// ICONO_NO are left out of the dialog's available list.
const char* const ICONO_MARCA = "\xA1\xA1"
                                "12001616BAR2";
const char* const ICONO_NO = "\xA1\xA1"
                             "06011616BAR3";

} // namespace

std::vector<std::int32_t> ids_barra(int n, const std::int32_t* defecto)
{
    Clis l(4);
    inilee_enteros("actual", formatea("barra%s", sufijo_barra(n)), l);
    std::vector<std::int32_t> v = ids_de_lis(l);
    // The defaults are used only when nothing is stored. A stored list is returned as it is, even
    // with ids the menu no longer has; compone_barra skips those.
    return v.empty() ? defecto_fijo(defecto) : v;
}

void graba_ids_barra(int n, const std::vector<std::int32_t>& ids)
{
    Clis l(4);
    for (std::int32_t id : ids) {
        // Ids of 0 or below are stored as 0, so they read back as separators.
        const std::int32_t v = id > 0 ? id : 0;
        l.agrega(&v);
    }
    inigraba_enteros("actual", formatea("barra%s", sufijo_barra(n)), l);
}

std::string nombre_barra(int n)
{
    const char* t = inilee("actual", formatea("barranombre%s", sufijo_barra(n)), "");
    // Without a stored name the label counts from 1, so configuration 0 shows as "Configuración
    // 1".
    return *t ? std::string(t) : std::string(formatea(LEN("Configuración %d"), n + 1));
}

void compone_barra(Clistex& lineas, Cmenu& menu, std::int32_t c, const std::int32_t* defecto)
{
    // An id of 0 or below becomes a separator line. An id whose menu item is missing or has no
    // icon is skipped without a line.
    for (std::int32_t id : ids_barra(configuracion_actual(), defecto)) {
        if (id <= 0) {
            lineas.agrega(formatea("%d  SV,,:2:2", c));
            continue;
        }
        const Celemento_menu* e = menu.busca(id);
        if (!e || !e->icono || !*e->icono)
            continue;
        lineas.agrega(formatea("%d  %d:Bb2f0,:'%s':'%s' ", c, id, e->icono,
                               e->texto ? e->texto : ""));
    }
    // The closing line is appended even when no button line was written.
    lineas.agrega(formatea("%d\tN,,-1", c));
}

void cambia_configuracion_barra(int n, Ccontrol* dueno, Cmenu& menu, std::int32_t contenedor,
                                const std::int32_t* defecto)
{
    // The number must be stored before composing, because compone_barra reads the current
    // configuration back from the settings.
    inigraba_entero("actual", "barraN", n);
    Clistex l;
    compone_barra(l, menu, contenedor, defecto);
    std::string texto;
    for (int i = 0; i < l.numero(); ++i)
        texto += std::string(l.texto(i)) + "\n";
    // Without an owner only the setting and the composed text change; no container is rebuilt.
    if (dueno)
        dueno->contenedor_llama(contenedor, texto.c_str(), 1);
}

std::int32_t menu_configuraciones_barra(Hventana dueno, const Cmensaje& m, std::int32_t primera,
                                        std::int32_t personaliza)
{
    Cmenu menu;
    menu.crea(1);
    const int actual = configuracion_actual();
    // Four entries with ids primera to primera + 3; only the current configuration gets the mark
    // icon.
    for (int i = 0; i < 4; ++i)
        menu.inserta(primera + i, nombre_barra(i).c_str(), i == actual ? ICONO_MARCA : nullptr, 3);
    menu.separador(0, 3);
    menu.inserta(personaliza, LEN("Configuración de la barra de herramientas"), nullptr, 3);
    // The menu opens at the notification's point moved 16 pixels down, and muestra's answer is
    // returned as it is.
    return menu.muestra(dueno, m.hwnd, x_de(m.lparam), y_de(m.lparam) + 16);
}

// With depth 0 only the menu's own items are searched. With a positive depth, submenus are
// searched depth first, each level adding one, and the search stops with an error past 100. An
// item that opens a submenu never counts as a match.
Cmenu* busca_menu_ide(Cmenu* menu, std::int32_t id, int profundidad)
{
    if (!menu)
        return nullptr;
    if (profundidad > 100) {
        error_mensaje("%s (%d)", LEN("Bucle infinito al buscar ide_menu"), id);
        return nullptr;
    }
    for (int i = 0; i < menu->numero(); ++i) {
        const Celemento_menu* e = menu->elemento(i);
        if (e->id == id && !e->submenu)
            return menu;
    }
    if (profundidad > 0)
        for (int i = 0; i < menu->numero(); ++i)
            if (Cmenu* s = menu->elemento(i)->submenu)
                if (Cmenu* r = busca_menu_ide(s, id, profundidad + 1))
                    return r;
    return nullptr;
}

bool ide_disponible(Cmenu& menu, std::int32_t id, int indice)
{
    // Index 101 and above is never available, even for a separator; id 0 is available below that.
    if (indice >= 101)
        return false;
    if (id == 0)
        return true;
    if (!menu.habilitado_ide(id))
        return false;
    // Climbs from the menu holding the id through its parents. Every menu on the way that has a
    // parent must be enabled; the top menu itself is not checked here.
    for (Cmenu* m = busca_menu_ide(&menu, id, 1); m && m->padre(); m = m->padre())
        if (m->habilitado() == 0)
            return false;
    return true;
}

void aplica_nivel_barra(Ccontrol* dueno, Cmenu& menu, std::int32_t nivel)
{
    menu.aplica_nivel(nivel);
    if (!dueno)
        return;
    for (std::int32_t id : ids_barra(configuracion_actual(), nullptr)) {
        if (id <= 0)
            continue;
        const Celemento_menu* e = menu.busca(id);
        // habilita_hijo gets 1 when the item's level is above nivel, else 0; an id the menu lacks
        // also gets 0. Separators are skipped.
        dueno->habilita_hijo(id, e && e->nivel > nivel ? 1 : 0);
    }
}

// ----------------------------------------------------------------------------------------
// The customisation dialog's lists.

Cpanbar_listas::Cpanbar_listas(Cmenu& menu, const std::int32_t* defecto)
    : m_menu(menu), m_defecto(defecto), m_configuracion(configuracion_actual())
{
    // Submenus with a non-empty, all-digit text are skipped together with everything below them.
    // Other submenus enter as group headings followed by their own items. A plain item needs a
    // text and a non-empty icon other than ICONO_NO.
    auto recorre = [&](auto&& self, Cmenu& m) -> void {
        for (int i = 0; i < m.numero(); ++i) {
            const Celemento_menu* e = m.elemento(i);
            if (e->submenu) {
                const char* t = e->texto ? e->texto : "";
                if (*t && std::strspn(t, "0123456789") == std::strlen(t))
                    continue;
                disponibles.push_back(e);
                grupos.push_back(true);
                self(self, *e->submenu);
            } else if (e->texto && e->icono && *e->icono && std::strcmp(e->icono, ICONO_NO) != 0) {
                disponibles.push_back(e);
                grupos.push_back(false);
            }
        }
    };
    recorre(recorre, menu);
    // The trailing null row is the separator the user can add. agrega inserts it as null and never
    // treats it as a duplicate.
    disponibles.push_back(nullptr);
    grupos.push_back(false);
    // iniciales keeps even the ids the menu lacks, which actuales drops, so a cancel writes back
    // exactly what was read.
    iniciales = ids_barra(m_configuracion, defecto);
    for (std::int32_t id : iniciales) {
        if (id <= 0) {
            actuales.push_back(nullptr);
        } else if (const Celemento_menu* e = menu.busca(id)) {
            actuales.push_back(e);
        }
    }
}

std::vector<std::int32_t> Cpanbar_listas::ids() const
{
    std::vector<std::int32_t> v;
    for (const Celemento_menu* e : actuales)
        v.push_back(e ? e->id : 0);
    return v;
}

void Cpanbar_listas::guarda() const
{
    graba_ids_barra(m_configuracion, ids());
}

int Cpanbar_listas::sube(int p)
{
    // Position 0 or a position out of range gives 1 without storing. Otherwise p = 2 swaps rows 1
    // and 2.
    if (p <= 0 || p >= static_cast<int>(actuales.size()))
        return 1;
    std::swap(actuales[static_cast<std::size_t>(p)], actuales[static_cast<std::size_t>(p - 1)]);
    guarda();
    return 0;
}

int Cpanbar_listas::baja(int p)
{
    // The last row cannot move down, so p must leave a row after it.
    if (p < 0 || p + 1 >= static_cast<int>(actuales.size()))
        return 1;
    std::swap(actuales[static_cast<std::size_t>(p)], actuales[static_cast<std::size_t>(p + 1)]);
    guarda();
    return 0;
}

int Cpanbar_listas::agrega(int p, const std::vector<int>& filas)
{
    // An empty selection warns and returns 1 without storing.
    if (filas.empty()) {
        avisa(nullptr, LEN("Aviso"), LEN("No se han seleccionado suficientes lineas"));
        return 1;
    }
    // The insertion point is clamped to 0..size, so a position past the end appends.
    p = std::clamp(p, 0, static_cast<int>(actuales.size()));
    int repetidas = 0;
    for (int f : filas) {
        // Heading rows and rows out of range are skipped silently. The position advances after
        // each insertion, so several rows keep their order.
        if (f < 0 || f >= static_cast<int>(disponibles.size()) ||
            grupos[static_cast<std::size_t>(f)])
            continue;
        const Celemento_menu* e = disponibles[static_cast<std::size_t>(f)];
        if (e && std::find(actuales.begin(), actuales.end(), e) != actuales.end()) {
            ++repetidas;
            continue;
        }
        actuales.insert(actuales.begin() + p++, e);
    }
    // The wording depends on how many rows were selected, not on how many were repeated. The list
    // is stored and 0 returned even when every row was a repeat.
    if (repetidas)
        avisa(nullptr, LEN("Aviso"),
              filas.size() > 1
                  ? LEN("Alguna de las opciones ya existen en la barra de herramientas\nSolo se "
                        "han incluido las nuevas opciones")
                  : LEN("Esa opción ya existe en la barra de herramientas\nPuede mover el icono "
                        "en la barra utilizando los botones de flechas"));
    guarda();
    return 0;
}

int Cpanbar_listas::separador(int p)
{
    // A separator is always inserted, even next to another one.
    p = std::clamp(p, 0, static_cast<int>(actuales.size()));
    actuales.insert(actuales.begin() + p, nullptr);
    guarda();
    return 0;
}

int Cpanbar_listas::quita(int p)
{
    if (p < 0 || p >= static_cast<int>(actuales.size()))
        return 1;
    actuales.erase(actuales.begin() + p);
    guarda();
    return 0;
}

int Cpanbar_listas::lee_defecto()
{
    // A stored "barra_defecto" list has priority over the fixed defaults. Ids the menu lacks are
    // dropped, and the result replaces the current configuration at once.
    Clis l(4);
    inilee_enteros("actual", "barra_defecto", l);
    std::vector<std::int32_t> v = ids_de_lis(l);
    if (v.empty())
        v = defecto_fijo(m_defecto);
    actuales.clear();
    for (std::int32_t id : v) {
        if (id <= 0)
            actuales.push_back(nullptr);
        else if (const Celemento_menu* e = m_menu.busca(id))
            actuales.push_back(e);
    }
    guarda();
    return 0;
}

void Cpanbar_listas::cancela()
{
    // Only the settings are restored; actuales keeps the edited entries.
    graba_ids_barra(m_configuracion, iniciales);
}

// ----------------------------------------------------------------------------------------
// The dialog.

namespace
{

// The modal customisation window. Rows of grid 400 are the available entries and rows of grid 500
// the current ones, both answered from listas.
class Cpanbar : public Cventana
{
public:
    Cpanbar(Ccontrol* dueno, Cmenu& menu, std::int32_t contenedor, const std::int32_t* defecto)
        : listas(menu, defecto), m_dueno(dueno), m_menu(menu), m_contenedor(contenedor),
          m_defecto(defecto)
    {
    }
    void recompone()
    {
        cambia_configuracion_barra(configuracion_actual(), m_dueno, m_menu, m_contenedor,
                                   m_defecto);
        lista_pon_numero(500, static_cast<std::int32_t>(listas.actuales.size()),
                         lista_actual(500), 0);
        repinta_hijo(500, 1);
    }
    std::intptr_t mensaje(Cmensaje& m) override
    {
        const int codigo = palabra_alta(m.wparam);
        // Cell requests from the two grids are answered by celda. Any other message except
        // WM_ORDEN returns 1, meaning it is left unhandled.
        if ((m.id == 400 || m.id == 500) && m.mensaje == WM_COMMAND && codigo == VCAM_CELDA)
            return celda(m.id, *reinterpret_cast<Ccelda*>(m.lparam));
        if (m.mensaje != WM_ORDEN)
            return 1;
        // Actions work at the current row of the current list, or at 0 when none is current.
        const int p = std::max(0, lista_actual(500));
        switch (m.id) {
        case 1008:
            if (listas.sube(p) == 0)
                lista_pon_actual(500, p - 1);
            break;
        case 1009: {
            std::vector<int> filas;
            // Only the single current row of the available list is passed. With no current row the
            // list is empty, and agrega warns.
            const int f = lista_actual(400);
            if (f >= 0)
                filas.push_back(f);
            listas.agrega(p, filas);
            break;
        }
        case 1010:
            listas.separador(p);
            break;
        case 1011:
            listas.quita(p);
            break;
        case 1012:
            if (listas.baja(p) == 0)
                lista_pon_actual(500, p + 1);
            break;
        case 1002:
            listas.lee_defecto();
            break;
        // A cancel writes the initial ids back and recomposes the strip before closing with 1.
        // Closing with 0 needs no save, because every action already stored its list.
        case 1001:
            listas.cancela();
            recompone();
            resultado_modal = 1;
            return 0;
        case 1000:
            resultado_modal = 0;
            return 0;
        case 1007:
            muestra_ayuda("cubrel/bar.htm");
            return 0;
        case 210: {
            char nombre[256] = {};
            std::snprintf(nombre, sizeof nombre, "%s", nombre_barra(configuracion_actual()).c_str());
            // The name is stored and the caption rewritten only when pregunta_texto answers 0. The
            // buffer holds at most 255 bytes.
            if (pregunta_texto(m_hwnd, LEN("Cambia nombre"),
                               LEN("Introduzca el nuevo nombre de la configuración"), nombre) == 0) {
                const int n = configuracion_actual();
                inigraba("actual", formatea("barranombre%s", sufijo_barra(n)), nombre);
                pon_texto_formato_id(200, "%s: %s", LEN("Configuración"), nombre);
            }
            return 0;
        }
        default:
            return 1;
        }
        // Reached after every list action, even one that changed nothing, so the owner's strip and
        // grid 500's row count stay in step with the settings.
        recompone();
        return 0;
    }
    std::intptr_t celda(std::int32_t rejilla, Ccelda& c)
    {
        const auto& v = rejilla == 400 ? listas.disponibles : listas.actuales;
        if (c.fila < 0 || c.fila >= static_cast<int>(v.size()))
            return 1;
        const Celemento_menu* e = v[static_cast<std::size_t>(c.fila)];
        if (!e) {
            c.valor.pon_texto(LEN("--- separador ---"));
            return 0;
        }
        // The icon is drawn 16 pixels wide, 4 pixels in from the cell's left, only when a painter
        // is available. The five leading spaces of the text leave room for it.
        if (c.dc && c.dc->hdc && e->icono)
            if (QPainter* p = c.dc->hdc->pintor())
                dibuja_icono_ref(*p, e->icono, QRect(c.izq + 4, c.sup, 16, c.inf - c.sup), 0);
        c.valor.pon_texto(formatea("     %s", e->texto ? e->texto : ""));
        return 0;
    }

    Cpanbar_listas listas;

private:
    Ccontrol* m_dueno;
    Cmenu& m_menu;
    std::int32_t m_contenedor;
    const std::int32_t* m_defecto;
};

} // namespace

// Saves the global modal result, because ejecuta_modal replaces it. It is restored when the dialog
// ends, and so is the previous focus window if it still exists.
int personaliza_barra(Ccontrol* dueno, Cmenu& menu, std::int32_t contenedor,
                      const std::int32_t* defecto)
{
    const std::int32_t guardado = resultado_modal;
    const Hventana foco = foco_actual();
    auto* d = new Cpanbar(dueno, menu, contenedor, defecto);
    // The font's height plus 8 goes into the layout line of the button column, 390.
    const int alto = letra_marco(0).alto + 8;
    std::string t;
    t += "1  190:TH,,,:m:m\n";
    t += formatea(",T 200:Sl2 210:BPb2l0f0e1,'%s',:m:d\n", LEN("Cambia nombre..."));
    t += "1  590:TH\n";
    t += "590    400:VCAMf,,:::36x,:::30z\n";
    t += formatea("400  '%s',1\n", LEN("Botones disponibles"));
    t += "590    390:TV,,1\n";
    t += formatea("390\t   N,,,%d\n", alto);
    const struct {
        int id;
        const char* icono;
        const char* tip;
    } botones[] = {
        {1008, "\xA1\xA1"
               "08001616BAR2",
         LEN("Desplazar icono hacia arriba")},
        {1009, "\xA1\xA1"
               "01001616BAR2",
         LEN("Añadir a barra actual")},
        {1010, "\xA1\xA1"
               "05001616BAR2",
         LEN("Introducir un separador")},
        {1011, "\xA1\xA1"
               "00001616BAR2",
         LEN("Eliminar de barra actual")},
        {1012, "\xA1\xA1"
               "09001616BAR2",
         LEN("Desplazar icono hacia abajo")},
    };
    for (const auto& b : botones)
        t += formatea("390\t   %d:BPl2,:%s:'%s',:m:m,-1\n", b.id, b.icono, b.tip);
    t += "590    500:VCAM\n";
    t += formatea("500  '%s',1\n", LEN("Botones actuales"));
    t += formatea("1,Tl0,,:::1,:m  1000:PAC PCA B,'%s':'%s' %s 1007:PA\n", LEN("Lee defecto"),
                  "\xA1\xA1"
                  "07011616BAR1",
                  "");
    // When the window cannot be created, the dialog is deleted and -1 returned; the modal result
    // has not been touched yet.
    if (d->crea_ventana(dueno ? dueno->m_hwnd : nullptr, "Pm4b4", "panbar", t.c_str(), 4) != 0) {
        delete d;
        return -1;
    }
    pon_texto_ventana_sis(d->m_hwnd, LEN("Personalización de la barra de herramientas"));
    d->pon_texto_formato_id(200, "%s: %s", LEN("Configuración"),
                            nombre_barra(configuracion_actual()).c_str());
    // Row counts are set before the first recompose, which then brings grid 500 up to date.
    d->lista_pon_numero(400, static_cast<std::int32_t>(d->listas.disponibles.size()), 0, 0);
    d->lista_pon_numero(500, static_cast<std::int32_t>(d->listas.actuales.size()), 0, 0);
    d->recompone();
    d->muestra();
    const std::int32_t r = ejecuta_modal(d->m_hwnd, true);
    resultado_modal = guardado;
    if (foco && es_ventana(foco))
        pon_foco(foco);
    return r;
}
