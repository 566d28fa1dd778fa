/*
 * Implements a panel window that shows and edits one concept of a single type in a budget
 * document, on behalf of the owning document window (venDOC). The constructor registers the panel
 * as its type's window and with the owner, and the destructor undoes both. crea then builds the
 * layout text from the type's form plus a toolbar and a bottom button row. The owner's
 * notifications go through notifica, which uses decide_aviso to choose between nothing, a refresh
 * (refresca, which reloads lists and then habilita) or a full re-show (muestra_estado); mensaje
 * dispatches toolbar, menu, key and field-change commands. Shared state is m_modo (0 normal, 1
 * search in properties, 2 field codes), m_estado.concepto (the concept shown) and m_ocupado, a
 * guard that makes notifications and refreshes do nothing while set.
 */
#include "app/windows/venCON.h"

#include <QDesktopServices>
#include <QString>
#include <QUrl>
#include <QWidget>
#include <cmath>
#include <cstring>

#include "app/budget/Cpresupuesto.h"
#include "app/budget/monedas.h"
#include "app/db/Ctabla.h"
#include "app/db/consultas.h"
#include "app/db/formulario.h"
#include "app/shell/informes/venINFSEL.h"
#include "app/windows/docpeq.h"
#include "app/windows/logotipo.h"
#include "app/windows/venDOC.h"
#include "framework/core/Cadena.h"
#include "framework/core/Cdato.h"
#include "framework/core/colacion.h"
#include "framework/core/fecha.h"
#include "framework/core/fectex.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/core/numtex.h"
#include "framework/core/persona.h"
#include "framework/core/utf8.h"
#include "framework/sys/Cini.h"
#include "framework/ui/ayuda.h"
#include "framework/ui/dialogos.h"
#include "framework/ui/menu.h"
#include "framework/ui/sisven.h"
#include "platform/ado/Valor.h"
#include "platform/mail/Cmapi.h"

namespace
{

// Kinds of form fields that show no field code in field-code mode.
constexpr std::uint16_t CLASE_OPCION = 1007;
// pon_modo resets fields of this kind through their check mark rather than their text, and in
// field-code mode neither this kind nor the option kind is given a route text.
constexpr std::uint16_t CLASE_MARCA = 1006;

// Icons of the panel's toolbar.
constexpr const char* ICONO_OPCIONES = "\xA1\xA1"
                                       "08011616LIBROS";
// muestra_estado shows this and ICONO_DESBLOQUEADO on control 8, and only when the document has
// locking.
constexpr const char* ICONO_BLOQUEADO = "\xA1\xA1"
                                        "09001616LIBROS";
constexpr const char* ICONO_DESBLOQUEADO = "\xA1\xA1"
                                           "09011616LIBROS";
// Also the fallback of icono_marca_con for any tag outside 1..7, and the initial icon of toolbar
// button 3.
constexpr const char* ICONO_SIN_MARCA = "\xA1\xA1"
                                        "05051616BAR3";

// The follow-up tag icon of a row's tag (0 none, 1..7).
std::string icono_marca_con(std::int32_t marca)
{
    // For example, tag 0, a negative tag or tag 8 all give the no-tag icon.
    if (marca <= 0 || marca > 7)
        return ICONO_SIN_MARCA;
    // Tag 7 has its own icon, which menu_seguimiento repeats for its seventh entry.
    if (marca == 7)
        return "\xA1\xA1"
               "07001616BAR3";
    // Tags 1..6 fill marca - 1 into the template, so tag 3 fills in 2; menu_seguimiento builds the
    // same strings, so toolbar and menu icons match.
    return formatea("\xA1\xA1"
                    "0%d061616BAR3",
                    marca - 1);
}

// Whether the concept's type-dictionary field references the panel's table.
bool referencia_tabla_con(const Ccampo& c, const char* tabla)
{
    // A null table name always gives false, and a field that is not a reference is never compared.
    return c.es_referencia() && tabla && compara_texto(c.tabla_ref, tabla, 0) == 0;
}

// The source of the notification rule on the panel's document and owner window.
class Cfuente_venCON : public Cfuente_panel
{
public:
    // Holds references to the document and window, so it must not outlive them; notifica builds
    // one on the stack for a single decide_aviso call.
    Cfuente_venCON(Cpresupuesto& doc, venDOC& ventana, Ctabla* tabla)
        : m_doc(doc), m_ventana(ventana), m_tabla(tabla)
    {
    }
    bool abierto() override { return m_doc.abierto != 0; }
    std::int32_t concepto_referencia() override { return m_ventana.concepto_actual(); }
    std::int32_t tipo_concepto(std::int32_t c) override { return m_doc.conceptos().tip(c); }
    // Returns the first nonzero value of a field in the concept's type table that references the
    // panel's table, and falls back to the type-and-class table only when the concept has a class.
    // With no panel table the result is 0.
    std::int32_t relacionado(std::int32_t c) override
    {
        if (!m_tabla)
            return 0;
        const std::int32_t tipo = m_doc.conceptos().tip(c);
        const std::int32_t clase = m_doc.conceptos().cla(c);
        if (const std::int32_t r = busca(m_doc.tipos().objeto_tipo(tipo), c))
            return r;
        if (clase)
            return busca(m_doc.tipos().tabla_clase(tipo, clase), c);
        return 0;
    }

private:
    // Scans t's dictionary in order; a field whose read fails or holds 0 is skipped, so the first
    // usable reference wins.
    std::int32_t busca(Ctabla* t, std::int32_t c)
    {
        if (!t)
            return 0;
        for (const Ccampo& campo : t->diccionario()) {
            if (!referencia_tabla_con(campo, m_tabla->nombre_tabla()))
                continue;
            Cdato v;
            if (t->valor_campo(campo.nombre, c, v) == 0 && v.entero() != 0)
                return v.entero();
        }
        return 0;
    }
    // The referenced document and window belong to the panel that builds this source.
    Cpresupuesto& m_doc;
    venDOC& m_ventana;
    // The panel's own table (m_objeto_tipo); it may be null, and relacionado then gives 0.
    Ctabla* m_tabla;
};

} // namespace

// A null help key becomes an empty string, so case 1007 of mensaje shows no help at all.
venCON::venCON(venDOC& ventana, std::int32_t tipo, const char* ayuda)
    : m_documento(&ventana.documento()), m_ventana(&ventana), m_tipo(tipo),
      m_ayuda(ayuda ? ayuda : "")
{
    Ctabtip& tipos = m_documento->tipos();
    // Type 0 means the general concept table "con" rather than a type table.
    m_objeto_tipo = tipo ? tipos.objeto_tipo(tipo) : m_documento->tabla("con");
    // For type 0, classes count as present when the type table lists any type at all; for other
    // types they count when the type has at least one class.
    m_con_clases = tipo == 0 ? (!tipos.tipos().empty() ? 1 : 0) : (tipos.num_clases(tipo) > 0);
    (void)tipos.pon_ventana(tipo, this);
    // Registration here must be matched by the destructor, which removes the panel from both
    // places.
    ventana.agrega_panel_tipo(this);
}

// Clears the type's window slot only while it still points at this panel, so a panel of the same
// type registered later stays registered.
venCON::~venCON()
{
    Ctabtip& tipos = m_documento->tipos();
    if (tipos.ventana(m_tipo) == this)
        (void)tipos.pon_ventana(m_tipo, nullptr);
    m_ventana->quita_panel_tipo(this);
}

// Appends a header group: a new id for the group, a class field only when m_con_clases is set, the
// code and summary fields, and a logo control. The logo's id is kept in m_id_logotipo so that
// mensaje can route its paint and click messages to logotipo_mensaje.
void venCON::cabecera_concepto(std::string& l)
{
    const std::int32_t a = nuevo_id();
    l += formatea("%d  %d:TV,'%s'\n", 910, a, LEN("&Concepto"));
    if (m_con_clases)
        l += formatea("%d,T,,,:0:m  CAMPO(_cla)\n", a);
    l += formatea("%d,T,,,:0  CAMPO(con.cod)\n", a);
    l += formatea("%d,T,,,:0  CAMPO(con.res)\n", a);
    m_id_logotipo = nuevo_id();
    l += formatea("%d  %d:Gb2f0,,%d:0,%d:m\n", a, m_id_logotipo, 100, 104);
    // Closes the group opened at id a.
    l += formatea("%d N,,,-1\n", a);
}

// A null list is ignored. Registered lists are emptied by pon_modo, reloaded by refresca and given
// messages by mensaje.
void venCON::agrega_lista(Clisreg* lista)
{
    if (lista)
        m_listas.push_back(lista);
}

// Expands the form before any window exists, so a form error is returned with nothing created. The
// toolbar uses ids 2 to 9, 15 and 16, the form lines follow, and the bottom row holds the page
// buttons from 1000 on plus buttons 1002 to 1006. Returns 1 when the window cannot be created.
int venCON::crea(const std::string& disposicion)
{
    // Every panel starts in normal mode, because habilita, refresca and cambio do nothing in any
    // other mode.
    m_modo = 0;
    std::string l = disposicion;
    // Without an object table no form lines are added and m_formulario stays empty.
    if (m_objeto_tipo)
        if (const int e = expande_formulario(*m_objeto_tipo, l, m_formulario))
            return e;
    // In viewer mode the repeat (1002), new (1003) and transfer (1005) controls are left out of
    // the layout.
    const bool visor = modo_visor();
    std::string t;
    t += formatea("1,10:T,,,28  2:BTb2f0,:'%s':'%s'  4:Sl2,,:m:  5:Sl2j2e1  16:T\n", ICONO_OPCIONES,
                  LEN("Pulse para mostras mas opciones..."));
    t += "1 15:SHm0,,\n";
    t += formatea("16  8:Bb2f0,:'%s':'%s'\n", ICONO_OPCIONES, LEN("Bloquear concepto"));
    t += formatea("16  3:Bb2f0,:'%s':'%s'\n", ICONO_SIN_MARCA, LEN("Seguimiento"));
    t += formatea("16  6:Bb2f0,:'%s':'%s'\n",
                  "\xA1\xA1"
                  "06021616ACAD",
                  LEN("Gráficos"));
    t += formatea("16  9:Bb2f0,:'%s':'%s'\n",
                  "\xA1\xA1"
                  "06051616ACAD",
                  LEN("Valores"));
    t += formatea("16  7:BCa1b2f0,:'%s':'%s',\n",
                  "\xA1\xA1"
                  "05001616BAR1",
                  LEN("Modo búsqueda"));
    t += l;
    // The form block must end in a newline so that the bottom row starts a line of its own.
    if (!t.empty() && t.back() != '\n')
        t += '\n';
    // The row is given id 999 and starts with page button 1000; the buttons that follow come from
    // orden_botones_pagina.
    t += formatea("1,999:Tl0,,:::1,:m  1000:%s", orden_botones_pagina());
    if (!visor) {
        t += formatea(" 1002:B,'%s...':'%s'", LEN("Repite"),
                      "\xA1\xA1"
                      "02031616BAR1");
        t += formatea(" 1003:B,'%s...':'%s'", LEN("Nuevo"),
                      m_documento->tipos().icono(m_tipo, 0, 2));
    }
    t += " N,,m  1004:PPRI";
    if (!visor)
        t += " 1005:PTRA";
    t += " 1006:PC PA\n";
    // For example, type 0 in owner window 2 gives the window name "pancon-2".
    const char* tabla = m_objeto_tipo ? m_objeto_tipo->nombre_tabla() : "con";
    if (crea_ventana(nullptr, "O", formatea("pan%s-%d", tabla, m_ventana->numero()), t.c_str(),
                     4) != 0)
        return 1;
    // The same title logic is repeated in pon_modo and, with the class added, in muestra_estado.
    pon_texto_ventana_sis(
        m_hwnd, m_ventana->titulo_panel(m_documento->tipos().resumen(m_tipo, 0, false)).c_str());
    pon_icono(m_documento->tipos().icono(m_tipo, 0, 4), m_documento->tipos().icono(m_tipo, 0, 0));
    // The minimum size is set here, which is why mensaje lets WM_GETMINMAXINFO through untouched.
    if (QWidget* w = widget_ventana(m_hwnd))
        w->setMinimumSize(400, 300);
    return 0;
}

// Only the first shown page is enabled, and it becomes editable when m_editable is set, or when
// forzado is set and the document is in edit mode. Fields on that page follow the form's own
// per-route rules while a concept is shown and are plainly enabled or disabled otherwise; print
// (1004) and transfer (1005) need a concept or forzado.
void venCON::habilita(int forzado)
{
    // Search and field-code modes manage their controls themselves in pon_modo.
    if (m_modo != 0)
        return;
    actualiza_paginas();
    const bool edita = m_documento->modo_edicion != 0;
    // With no shown page, carga_pagina still runs, because it fills every route whatever page it
    // is given.
    if (m_paginas.numero() > 0) {
        const std::int32_t pagina = *m_paginas.elemento<std::int32_t>(0);
        const bool si = m_editable || (forzado && edita);
        (void)habilita_hijo(pagina, si ? 1 : 0);
        // Each field of the page as its route allows for the shown record.
        const Hventana hp = hwnd_hijo(pagina);
        for (size_t i = 0; i < m_formulario.rutas.size(); ++i) {
            const Hventana h = hwnd_hijo(m_formulario.rutas[i].control);
            // Routes whose control is missing or outside the shown page are skipped.
            if (!h || !hp || !es_descendiente(h, hp))
                continue;
            if (m_estado.concepto)
                m_formulario.habilita(static_cast<int>(i), m_estado.concepto, si);
            else
                (void)habilita_hijo(m_formulario.rutas[i].control, si ? 1 : 0);
        }
        carga_pagina(pagina);
    } else {
        carga_pagina(0);
    }
    const int con = (m_estado.concepto || forzado) ? 1 : 0;
    (void)habilita_hijo(1004, con);
    (void)habilita_hijo(1005, con);
}

// While the owner shows a concept of another type, m_ocupado is set so that the notifications
// raised by that switch are dropped here; a concept of this panel's own type is still followed.
// Concept 0 does nothing and returns 0.
int venCON::cambia_concepto(std::int32_t concepto, bool muestra, bool crea)
{
    if (concepto == 0)
        return 0;
    const bool otro = m_documento->conceptos().tip(concepto) != m_tipo;
    if (otro)
        m_ocupado = true;
    const int r = m_ventana->muestra_relacion(concepto, muestra, crea);
    if (otro)
        m_ocupado = false;
    return r;
}

// Same guard as cambia_concepto, but it shows the concept itself rather than a relation line.
int venCON::muestra(std::int32_t concepto)
{
    if (concepto == 0)
        return 0;
    const bool otro = m_documento->conceptos().tip(concepto) != m_tipo;
    if (otro)
        m_ocupado = true;
    const int r = m_ventana->muestra_concepto(concepto, true, true);
    if (otro)
        m_ocupado = false;
    return r;
}

// Reads the concept's "web" field and turns its text into an address with direccion_web; each
// failure is returned as an error code.
int venCON::abre_web()
{
    if (!m_estado.concepto || !m_objeto_tipo)
        return error_pon(LEN("No hay concepto seleccionado"));
    Cdato v;
    if (const int e = m_objeto_tipo->valor_campo("web", m_estado.concepto, v))
        return e;
    std::string url;
    if (const int e = direccion_web(v.texto(), url))
        return e;
    // Only an http(s) or file URL reaches the desktop, as one argument: never a command line.
    if (!QDesktopServices::openUrl(QUrl(QString::fromStdString(a_utf8(url)))))
        return error_mensaje("%s (%s)", LEN("No se pudo abrir"), url.c_str());
    return 0;
}

// Takes the first address in the concept's "ele" field and sends through Cmapi with the concept's
// summary, all converted to UTF-8. Mail folder, server, user and sender come from the program's
// ini file, missing keys giving empty strings, while the key is taken from the environment and is
// empty when unset.
int venCON::envia_correo()
{
    if (!m_estado.concepto || !m_objeto_tipo)
        return error_pon(LEN("No hay concepto seleccionado"));
    Cdato v;
    if (const int e = m_objeto_tipo->valor_campo("ele", m_estado.concepto, v))
        return e;
    const std::string direccion = primera_direccion(v.texto());
    if (direccion.empty())
        return error_pon(LEN("No hay dirección de correo"));
    const char* nombre = m_documento->conceptos().res(m_estado.concepto);
    const char* clave = std::getenv("CUBREL_SMTP_CLAVE");
    auto ajuste = [](const char* k) {
        const char* t = ini_programa().lee(k, "");
        return a_utf8(t ? t : "");
    };
    Cmapi mapi(Cconfig_correo{ajuste("correo_maildir"), ajuste("correo_smtp"),
                              ajuste("correo_usuario"), clave ? clave : "",
                              ajuste("correo_remitente")});
    std::string error;
    if (mapi.envia(a_utf8(nombre ? nombre : ""), a_utf8(direccion), "", "", "", error) !=
        MAPI_CORRECTO)
        return error_pon(de_utf8(error).c_str());
    return 0;
}

// Each precondition has its own message: the parallel file must be open and in edit mode, it must
// have a panel of the same type, that panel must show a concept, and both panels need a table.
// traslada runs with overwrite set and the parallel panel is then notified so it shows the new
// data.
int venCON::traslada_paralelo()
{
    venDOC* p = m_ventana->paralela();
    if (!p)
        return error_pon(LEN("No está abierto el archivo paralelo"));
    Cpresupuesto& otro = p->documento();
    if (!otro.modo_edicion)
        return error_pon(LEN("El archivo paralelo no está en edición"));
    venCON* panel = otro.tipos().ventana(m_tipo);
    if (!panel)
        return error_pon(LEN("No está abierta la ventana paralela"));
    if (!panel->concepto())
        return error_pon(LEN("No hay concepto seleccionado en la ventana paralela"));
    if (!m_objeto_tipo || !panel->m_objeto_tipo)
        return error_pon(LEN("No hay concepto seleccionado"));
    Copciones_traslado opciones;
    opciones.sobrescribe = 1;
    if (const int e = panel->m_objeto_tipo->traslada(panel->concepto(), *m_objeto_tipo,
                                                     m_estado.concepto, opciones, nullptr))
        return e;
    (void)panel->notifica(1, 0);
    return 0;
}

// Modes 1 and 2 clear every field (check fields unchecked, others emptied) and empty the lists,
// and mode 2 then writes each route's field code. Mode 0 restores the page buttons and re-shows
// the concept. Asking for the current mode does nothing.
void venCON::pon_modo(int n)
{
    if (n == m_modo)
        return;
    if (n == 1 || n == 2) {
        pon_texto_ventana_sis(
            m_hwnd,
            m_ventana->titulo_panel(m_documento->tipos().resumen(m_tipo, 0, false)).c_str());
        (void)pon_texto_id(2, formatea(":%s", m_documento->tipos().icono(m_tipo, 0, 0)));
        (void)pon_marca_id(2, 0);
        (void)habilita_hijo(2, 0);
        (void)pon_texto_id(4, n == 1 ? LEN("MODO: Búsqueda en propiedades (F1 o F2)")
                                     : LEN("MODO: Códigos de campo"));
        // m_modo is set before the fields are cleared, so the change messages raised by clearing
        // reach cambio outside normal mode and are ignored.
        m_modo = n;
        for (const Cruta& r : m_formulario.rutas) {
            // Routes of letter 'C' or of the mark kind are check fields, so they are reset by
            // their mark.
            if (r.letra == 'C' || (r.ultimo && r.ultimo->clase == CLASE_MARCA))
                (void)pon_marca_id(r.control, 0);
            else
                (void)pon_texto_id(r.control, "");
        }
        for (Clisreg* l : m_listas)
            l->vacia();
        if (n == 2)
            for (const Cruta& r : m_formulario.rutas)
                if (r.ultimo && r.ultimo->clase != CLASE_OPCION && r.ultimo->clase != CLASE_MARCA)
                    (void)pon_texto_id(r.control, r.texto().c_str());
        (void)habilita_hijo(900, 1);
        (void)habilita_hijo(1004, n == 1 ? 1 : 0);
        (void)pon_marca_id(7, 1);
        if (n == 1) {
            (void)pon_texto_id(1000, "#PBUS");
            (void)pon_texto_id(1001, "#PBUS");
            (void)notifica(1, 0);
        }
        return;
    }
    // Button 7 is unchecked so the search toggle matches the mode, and each page button returns to
    // next or previous as es_siguiente says.
    m_modo = 0;
    (void)pon_marca_id(7, 0);
    (void)pon_texto_id(1000, es_siguiente(1000) ? "#PSIG" : "#PANT");
    (void)pon_texto_id(1001, es_siguiente(1001) ? "#PSIG" : "#PANT");
    (void)notifica(1, 0);
}

// A refresh notice is always passed to refresca, which has its own guards. Any other notice is
// dropped while busy or outside normal mode, and otherwise decide_aviso updates m_estado and
// chooses the action. valor is read as a pointer to a 32-bit integer.
std::intptr_t venCON::notifica(std::uintptr_t codigo, std::intptr_t valor)
{
    if (codigo == AVISO_REFRESCA) {
        refresca();
        return 0;
    }
    if (m_ocupado || m_modo != 0)
        return 0;
    Cfuente_venCON fuente(*m_documento, *m_ventana, m_objeto_tipo);
    const auto* argumento = reinterpret_cast<const std::int32_t*>(valor);
    switch (decide_aviso(m_estado, m_tipo, codigo, argumento, fuente)) {
    case Caviso_panel::nada:
        return 0;
    case Caviso_panel::refresca:
        refresca();
        return 0;
    case Caviso_panel::muestra:
        break;
    }
    return muestra_estado(codigo);
}

// Reads the record, sets the editable state, then fills the header, the price, the graphics and
// values buttons and the lock, updates the title on a class change, refreshes the lists and
// finally rebuilds the usage list. A non-zero return comes only from relaciones_hacia, after
// everything else has been shown.
int venCON::muestra_estado(std::uintptr_t)
{
    Cpresupuesto& doc = *m_documento;
    Ccontab& con = doc.conceptos();
    const std::int32_t c = m_estado.concepto;
    m_clase = c ? con.cla(c) : 0;
    // The read hook may decide; when it leaves -1 the mode and the edit state do. (Keeping
    // the previous value instead would leave a panel read-only for good once a locked
    // concept had been shown.)
    m_editable = -1;
    lee(c);
    if (m_editable == -1)
        m_editable = (m_modo == 1 || (c && doc.modo_edicion)) ? 1 : 0;
    // Header: icon, follow-up tag, caption and price.
    (void)pon_texto_id(
        2, formatea(":%s", c ? con.icono(c, 0, false) : doc.tipos().icono(m_tipo, 0, 0)));
    (void)pon_marca_id(2, m_estado.concepto_fijo ? 1 : (m_estado.relacion_fija ? 2 : 0));
    (void)habilita_hijo(2, c ? 1 : 0);
    // The tag shown comes from the last line of the owner's selection; an empty selection gives
    // tag 0 and so the no-tag icon.
    std::int32_t marca = 0;
    if (const std::vector<std::int32_t> l = m_ventana->lineas_seleccion(); !l.empty()) {
        const ado::Valor p[] = {ado::Valor(l.back())};
        marca = entero_sql(doc, "select mrc from rcc where ide=?", p);
    }
    (void)pon_texto_id(3, formatea(":%s", icono_marca_con(marca).c_str()));
    (void)pon_texto_id(4, c ? con.descripcion(c, 2) : "");
    if (c) {
        // In the display currency, with its price decimals, when one is shown.
        const std::int32_t t = con.tip(c);
        // Types 7, 2 and 1 use the settings' price decimals for that type, and any other type uses
        // 2.
        int dec = (t == 7 || t == 2 || t == 1) ? doc.ajustes().dec_precio(t) : 2;
        Cdato precio = Cdato::Cdato_doble(con.pre(c), dec);
        // With an active currency the price is converted and its own price decimals take over.
        if (doc.ajustes().moneda_activa) {
            dato_moneda_visible(doc, precio, MONEDA_PRECIO);
            dec = doc.ajustes().moneda_dec_precio;
        }
        const double pre = precio.real();
        const double f = std::pow(10.0, dec);
        // For example, 2.125 with 2 decimals gives 212.5, which rounds to 213 and shows as 2.13;
        // -2.125 shows as -2.13.
        const double redondeado = std::round(pre * f) / f; // half away from zero
        (void)pon_texto_id(5, formatea("%s", real_texto_miles(redondeado, dec)));
    } else {
        (void)pon_texto_id(5, "");
    }
    // Graphics, values and the lock.
    const ado::Valor pc[] = {ado::Valor(c)};
    (void)oculta_hijo(6,
                      c && entero_sql(doc, "select count(*) from rcg where con=?", pc) > 0 ? 0 : 1);
    (void)oculta_hijo(9,
                      c && entero_sql(doc, "select count(*) from val where con=?", pc) > 0 ? 0 : 1);
    // Button 8 is hidden when the document has no locking; a locked concept sets m_editable to 0
    // after the read hook has run, so a lock always overrides the hook.
    if (!doc.bloqueo) {
        (void)oculta_hijo(8, 1);
    } else {
        (void)oculta_hijo(8, 0);
        const std::int32_t blo = c ? con.blo(c) : 0;
        if (blo) {
            (void)pon_texto_id(
                8, formatea(":%s:%s %s", ICONO_BLOQUEADO, LEN("Bloqueado el"), fecha_texto(blo)));
            m_editable = 0;
        } else {
            (void)pon_texto_id(8, formatea(":%s:%s", ICONO_DESBLOQUEADO, LEN("Bloquear concepto")));
        }
    }
    (void)habilita_hijo(1002, m_editable && m_ventana->lineas_seleccion().size() > 1 ? 1 : 0);
    (void)habilita_hijo(1003, doc.modo_edicion ? 1 : 0);
    // m_clase_mostrada caches the class whose title is shown, so the title and the icon of the new
    // button change only when the class does.
    if (m_con_clases && m_clase != m_clase_mostrada) {
        m_clase_mostrada = m_clase;
        std::string titulo = doc.tipos().resumen(m_tipo, 0, false);
        if (m_clase)
            titulo = formatea("%s %c %s", titulo.c_str(), '\xB7',
                              doc.tipos().resumen(m_tipo, m_clase, false));
        pon_texto_ventana_sis(m_hwnd, m_ventana->titulo_panel(titulo.c_str()).c_str());
        (void)pon_texto_id(
            1003, formatea("%s...:%s", LEN("Nuevo"), doc.tipos().icono(m_tipo, m_clase, 4)));
    }
    if (m_id_logotipo)
        (void)repinta_hijo(m_id_logotipo, 1);
    refresca();
    // The usage list is rebuilt for each concept; the previous and next usage buttons (110 and
    // 112) are enabled only when there is more than one usage.
    m_usos.libera();
    if (c)
        if (Ctabla* rcc = doc.tabla("rcc"))
            if (const int e = rcc->relaciones_hacia(c, m_usos, "pos", nullptr))
                return e;
    (void)habilita_hijo(110, m_usos.numero() > 1 ? 1 : 0);
    (void)habilita_hijo(112, m_usos.numero() > 1 ? 1 : 0);
    return 0;
}

// Sends WM_ORDEN with the id straight through the owner's mensaje, so the owner handles it as its
// own command before this call returns.
void venCON::orden_ventana(std::int32_t id)
{
    Cmensaje o(m_ventana->m_hwnd, WM_ORDEN, static_cast<std::uintptr_t>(id), 0, id);
    (void)m_ventana->mensaje(o);
}

// A linear search of the page ids that actualiza_paginas stored.
bool venCON::pagina_mostrada(std::int32_t id) const
{
    for (int i = 0; i < m_paginas.numero(); ++i)
        if (*m_paginas.elemento<std::int32_t>(i) == id)
            return true;
    return false;
}

// For example, a 500 by 450 window is resized to 560 by 460 because its width is under 520; a 600
// by 500 window keeps its size.
void venCON::muestra_amplia(const char* opciones)
{
    Cventana::muestra(opciones);
    if (QWidget* w = widget_ventana(m_hwnd); w && (w->width() < 520 || w->height() < 420))
        mueve(w->x(), w->y(), 560, 460, true, true);
}

// The page argument is not used: every route of the form is shown for the current concept.
void venCON::carga_pagina(std::int32_t)
{
    for (size_t i = 0; i < m_formulario.rutas.size(); ++i)
        (void)m_formulario.muestra(static_cast<int>(i), m_estado.concepto);
}

// m_ocupado keeps notifications raised while the lists reload from re-entering. Only lists whose
// parent page is shown are reloaded, and habilita runs after the flag is cleared.
void venCON::refresca()
{
    if (m_modo != 0 || m_ocupado)
        return;
    m_ocupado = true;
    actualiza_paginas();
    for (Clisreg* l : m_listas)
        if (pagina_mostrada(l->id_padre))
            (void)l->lista(m_estado.concepto, nullptr);
    m_ocupado = false;
    habilita(0);
}

// Returns the index of the route whose control is the focused window or contains it, or -1 when
// nothing has focus or the focus is outside the form.
int venCON::campo_enfocado()
{
    const Hventana f = foco_actual();
    if (!f)
        return -1;
    for (size_t i = 0; i < m_formulario.rutas.size(); ++i) {
        const Hventana h = hwnd_hijo(m_formulario.rutas[i].control);
        if (h && (h == f || es_descendiente(f, h)))
            return static_cast<int>(i);
    }
    return -1;
}

// Outside normal mode field changes are ignored. A change to an id outside the form only matters
// for the lock control 8, which re-shows the panel. Form changes are written with toma; a
// reference route reloads every field, and a change to the class field "_cla" also re-shows the
// panel and updates the owner.
int venCON::cambio(Cmensaje& m)
{
    if (m_modo != 0)
        return 1;
    const int i = m_formulario.busca(m.id);
    if (i < 0) {
        if (m.id == 8)
            (void)notifica(1, 0);
        return 1;
    }
    const Cruta& r = m_formulario.rutas[i];
    Ccambio_control c;
    c.id = m.id;
    c.entero = static_cast<std::int32_t>(lee_marca_id(m.id));
    // lparam is read as a C string and a zero lparam as empty text.
    std::string texto = m.lparam ? reinterpret_cast<const char*>(m.lparam) : "";
    // A parallel window without a panel of this type leaves the text as ",", which is then written
    // as typed.
    if (texto == ",") {
        // "," copies the field from the parallel window's panel of the same type.
        if (venDOC* p = m_ventana->paralela())
            if (venCON* otro = p->documento().tipos().ventana(m_tipo)) {
                const char* t = otro->texto_id(m.id);
                texto = t ? t : "";
                (void)pon_texto_id(m.id, texto.c_str());
            }
    }
    c.texto = texto.c_str();
    if (const int e = m_formulario.toma(c, m_estado.concepto))
        return e;
    if (r.es_referencia())
        carga_pagina(0);
    if (r.ultimo && r.ultimo->nombre && std::strcmp(r.ultimo->nombre, "_cla") == 0) {
        (void)notifica(1, 0);
        m_ventana->actualiza(0);
    }
    return 0;
}

// Does nothing without a concept or outside edit mode, and pregunta must return 0 to go on.
// Locking stores the working date, which muestra_estado shows as "Bloqueado el ..."; unlocking
// stores 0.
int venCON::bloquea()
{
    Cpresupuesto& doc = *m_documento;
    const std::int32_t c = m_estado.concepto;
    if (!c || !doc.modo_edicion)
        return 0;
    const bool bloqueado = doc.conceptos().blo(c) != 0;
    if (pregunta(bloqueado ? LEN("DESBLOQUEAR") : LEN("BLOQUEAR"),
                 bloqueado ? LEN("QUIERE DESBLOQUEAR EL CONCEPTO ACTUAL")
                           : LEN("QUIERE BLOQUEAR EL CONCEPTO ACTUAL")) != 0)
        return 0;
    const std::int32_t valor = bloqueado ? 0 : fecha_trabajo();
    if (doc.graba_campo("con", c, "blo", Cdato::Cdato_entero(valor)) != 0) {
        (void)dialogo_error_cad(Cadena(ultimo_error));
        return 1;
    }
    // The concepts' cached data is dropped so that the re-show reads the new lock value.
    doc.conceptos().olvida();
    (void)notifica(1, 0);
    return 0;
}

// The concept comes from the owner's current relation line; with no line, or a line without a
// valid concept, nothing happens.
int venCON::cambia_icono()
{
    Cpresupuesto& doc = *m_documento;
    const std::int32_t linea = m_ventana->relacion_actual();
    const ado::Valor p[] = {ado::Valor(linea)};
    const std::int32_t c = linea ? entero_sql(doc, "select des from rcc where ide=?", p) : 0;
    if (c <= 0)
        return 0;
    // A concept without an icon of its own shows its type's. The dialog numbers the cells of
    // the strip from 1; the concept's icon number is the cell's index.
    std::int32_t ico = doc.conceptos().lee_campo_ide_dato(c, "ico").entero();
    if (ico <= 0)
        ico = doc.tipos().icono_numero(doc.conceptos().tip(c), doc.conceptos().cla(c));
    // The icon strip is loaded only on first use and then kept in m_iconos.
    if (m_iconos.m_nombre.empty())
        m_iconos.pon("icotip16.bmp", 16);
    // The owner window writes the choice into its selected concepts (its notification 1111).
    return selecciona_icono(m_iconos, m_ventana->m_hwnd, (ico > 0 ? ico : 1) + 1);
}

// Needs at least two selected lines and a focused form field. The value is read once from the
// current concept and written into every other selected concept of the panel's type; lines without
// a valid concept, and the current concept, are skipped.
int venCON::repite_campo()
{
    const std::vector<std::int32_t> lineas = m_ventana->lineas_seleccion();
    const int i = campo_enfocado();
    if (lineas.size() < 2 || i < 0)
        return 0;
    const Cruta& r = m_formulario.rutas[i];
    const std::string texto = formatea("%s\n(%s - %d)",
                                       LEN("Quiere repetir el campo actual\nen todos los conceptos "
                                           "seleccionados"),
                                       r.etiqueta().c_str(), static_cast<int>(lineas.size()));
    if (pregunta(LEN("Repite campo"), texto.c_str()) != 0)
        return 0;
    Cpresupuesto& doc = *m_documento;
    Cproceso_persona proceso(LEN("Copiando campo"));
    Cdato valor;
    if (const int e = r.valor(m_estado.concepto, valor)) {
        (void)dialogo_error_cad(Cadena(ultimo_error));
        return e;
    }
    for (size_t n = 0; n < lineas.size(); ++n) {
        // Every 100 lines the progress text is updated, and a non-zero answer from aviso_texto
        // stops the copy, leaving the lines already written as they are.
        if (n % 100 == 0 && aviso_texto("%d", static_cast<int>(n)) != 0)
            break;
        const ado::Valor p[] = {ado::Valor(lineas[n])};
        const std::int32_t c = entero_sql(doc, "select des from rcc where ide=?", p);
        if (c <= 0 || c == m_estado.concepto || doc.conceptos().tip(c) != m_tipo)
            continue;
        // Each write is given its own copy of the value.
        Cdato copia;
        (void)copia.copia(valor);
        // The first failed write stops the loop and its error is returned.
        if (const int e = r.graba(c, copia, nullptr)) {
            (void)dialogo_error_cad(Cadena(ultimo_error));
            return e;
        }
    }
    return 0;
}

int venCON::pon_marcas(std::int32_t orden)
{
    // Orders 2005 to 2011 give tags 1 to 7 and 2012 gives 0; for example, 2008 writes tag 4.
    const std::int32_t marca = orden == 2012 ? 0 : orden - 2004;
    // The first failed write stops the loop, but the owner and the panel are still refreshed.
    for (std::int32_t linea : m_ventana->lineas_seleccion())
        if (m_documento->graba_campo("rcc", linea, "mrc", Cdato::Cdato_entero(marca)) != 0) {
            (void)dialogo_error_cad(Cadena(ultimo_error));
            break;
        }
    m_ventana->actualiza(2);
    (void)notifica(1, 0);
    return 1;
}

// Builds a filter from the fields filled in search mode; an empty query does nothing. Order 1004
// prints reports over what was found, and any other order makes the search the owner's selection
// under the key formed by the table name and "2". The return is 1 on every path except a failed
// filtro_busqueda or informe_busqueda.
int venCON::busca(std::int32_t orden)
{
    Cfiltro_ruta filtro;
    if (m_formulario.filtro(filtro) != 0) {
        (void)dialogo_error_cad(Cadena(ultimo_error));
        return 1;
    }
    if (const int e = filtro_busqueda(filtro)) {
        (void)dialogo_error_cad(Cadena(ultimo_error));
        return e;
    }
    if (filtro.sql.empty())
        return 1;
    const char* tabla = m_objeto_tipo ? m_objeto_tipo->nombre_tabla() : "con";
    if (orden == 1004) {
        // The search's report: the query goes into the script as a JavaScript string.
        std::string q;
        // Carriage returns and line feeds become escape sequences and double quotes become single
        // quotes, so the query stays one string literal inside the script.
        for (char ch : filtro.sql) {
            if (ch == '\r')
                q += "\\r";
            else if (ch == '\n')
                q += "\\n";
            else if (ch == '"')
                q += '\'';
            else
                q += ch;
        }
        Clistex lineas;
        (void)lineas.agrega(formatea("var subtitulo=\"%s\";", q.c_str()));
        if (const int e = informe_busqueda(lineas)) {
            (void)dialogo_error_cad(Cadena(ultimo_error));
            return e;
        }
        std::string preludio;
        for (int i = 0; i < lineas.numero(); ++i)
            preludio += std::string(i ? "\r\n" : "") + lineas.texto(i);
        // The reports of a set of concepts of the panel's type, over what the search found.
        Clis ides{4};
        if (consulta_enteros(filtro.sql.c_str(), *m_documento, ides, filtro.parametros) != 0) {
            (void)dialogo_error_cad(Cadena(ultimo_error));
            return 1;
        }
        std::vector<std::int32_t> lista;
        for (int i = 0; i < ides.numero(); ++i)
            lista.push_back(*ides.elemento<std::int32_t>(i));
        if (imprime_conceptos(m_ventana->impresion_informes(), *m_documento, m_hwnd, lista,
                              preludio) != 0)
            (void)dialogo_error_cad(Cadena(ultimo_error));
        return 1;
    }
    m_ventana->pon_seleccion_sql(filtro, formatea("%s2", tabla));
    return 1;
}

// Gathers the selected ids of the lists on shown pages into a script array, for example "var
// selidel= [12,40];", or "[]" when nothing is selected, and prints the concept's report with it.
int venCON::imprime_ficha()
{
    std::string ids;
    Clis l{4};
    for (Clisreg* lista : m_listas) {
        if (!pagina_mostrada(lista->id_padre))
            continue;
        lista->seleccionados(l);
        for (int i = 0; i < l.numero(); ++i) {
            if (!ids.empty())
                ids += ',';
            ids += std::to_string(*l.elemento<std::int32_t>(i));
        }
    }
    const std::string guion = "var selidel= [" + ids + "];";
    if (m_ventana->informe_concepto(m_estado.concepto, guion.c_str()) != 0)
        (void)dialogo_error_cad(Cadena(ultimo_error));
    return 1;
}

// Follows the reference of route i. It uses the route's last named step, or else its last field:
// for "rcr" and "rcc" the value is a line id whose "des" gives the record, and other references
// read the field for the current concept. It then shows that record or, with none, opens the panel
// of the referenced table's type. Returns 0 when something was opened and 1 otherwise.
int venCON::sigue_referencia(int i, bool f9)
{
    if (i < 0 || i >= static_cast<int>(m_formulario.rutas.size()))
        return 1;
    const Cruta& r = m_formulario.rutas[i];
    const Ccampo* campo = r.ultimo;
    for (int k = r.numero - 1; k >= 0; --k)
        if (r.pasos[k] && r.pasos[k]->nombre) {
            campo = r.pasos[k];
            break;
        }
    if (!campo || !campo->nombre)
        return 1;
    Cpresupuesto& doc = *m_documento;
    Cdato v;
    if (r.valor(m_estado.concepto, v) != 0)
        return 1;
    std::int32_t registro = 0;
    if (std::strcmp(campo->nombre, "rcr") == 0 || std::strcmp(campo->nombre, "rcc") == 0) {
        const ado::Valor p[] = {ado::Valor(v.entero())};
        registro = entero_sql(doc, formatea("select des from %s where ide=?", campo->nombre), p);
    } else if (campo->es_referencia()) {
        Cdato k;
        if (campo->tabla && campo->tabla->valor_campo(campo->nombre, m_estado.concepto, k) == 0)
            registro = k.entero();
    }
    if (registro) {
        (void)m_ventana->muestra_relacion(registro, !f9, true);
        return 0;
    }
    if (campo->es_referencia())
        if (Ctabla* t = doc.tabla(campo->tabla_ref))
            if (const std::int32_t tipo = tipo_de_tabla(*t)) {
                (void)m_ventana->muestra_panel_tipo(tipo, true, true);
                return 0;
            }
    return 1;
}

// The item ids are the ones mensaje handles (1999 to 2004 and 2013); the menu opens just below
// toolbar button 2.
void venCON::menu_opciones()
{
    Cmenu m;
    if (!m.crea(1))
        return;
    (void)m.inserta(1999, LEN("Cambio de &icono"),
                    "\xA1\xA1"
                    "01001616BOCAS",
                    0);
    (void)m.inserta(2000, LEN("Ventana &Textos"), nullptr, 0);
    (void)m.inserta(2013, LEN("Ventana &Pliegos"), nullptr, 0);
    (void)m.inserta(2003, LEN("Ventana &Gráficos"), nullptr, 0);
    (void)m.inserta(2002, LEN("Ventana Té&rminos"), nullptr, 0);
    (void)m.inserta(2001, LEN("Ventana &Valores"), nullptr, 0);
    (void)m.inserta(2004, LEN("Ventana Para&métricos"), nullptr, 0);
    const Crect_sis r = rect_ventana(hwnd_hijo(2));
    (void)m.muestra(m_hwnd, nullptr, r.x, r.y + r.alto);
}

// Entries 2005 to 2011 carry tags 1 to 7, which pon_marcas writes back, and their icons match
// icono_marca_con. 9843 is forwarded to the owner and 2012 removes the tag.
void venCON::menu_seguimiento()
{
    Cmenu m;
    if (!m.crea(1))
        return;
    for (std::int32_t marca = 1; marca <= 7; ++marca) {
        const std::string icono = marca == 7 ? std::string("\xA1\xA1"
                                                           "07001616BAR3")
                                             : formatea("\xA1\xA1"
                                                        "0%d061616BAR3",
                                                        marca - 1);
        // A tag without a name gets an empty entry.
        const char* nombre = nombre_marca(*m_documento, marca);
        (void)m.inserta(2004 + marca, nombre ? nombre : "", icono.c_str(), 0);
    }
    (void)m.separador(0, 0);
    (void)m.inserta(9843, LEN("&Modificar etiqueta"), nullptr, 0);
    (void)m.separador(0, 0);
    (void)m.inserta(2012, LEN("&Eliminar seguimiento"), nullptr, 0);
    const Crect_sis r = rect_ventana(hwnd_hijo(3));
    (void)m.muestra(m_hwnd, nullptr, r.x, r.y + r.alto);
}

// Messages are tried in a fixed order: the logo control, the size message, the lists' grids, F9,
// system messages, notifications, lists on shown pages, and finally WM_ORDEN commands. The
// commands go to route reference buttons, page tabs and the fixed ids, and any other control's
// change in normal mode goes to cambio.
std::intptr_t venCON::mensaje(Cmensaje& m)
{
    if (m_id_logotipo && m.id == m_id_logotipo &&
        (m.mensaje == WM_PAINT || m.mensaje == WM_LBUTTONUP || m.mensaje == WM_RBUTTONUP))
        return logotipo_mensaje(m, *m_documento, m_estado.concepto,
                                m_editable ? m_documento->modo_edicion : 0, -1);
    // It is let through untouched because the minimum size was set on the widget in crea.
    if (m.mensaje == WM_GETMINMAXINFO) {
        return 0; // the minimum tracking size is set on the window at creation
    }
    for (Clisreg* l : m_listas)
        if (m.id && m.id == l->id_rejilla)
            return mensaje_a_lista(*l, m);
    if (m.mensaje == WM_KEYDOWN && static_cast<int>(m.wparam) == VK_F9) {
        const int i = campo_enfocado();
        if (i >= 0)
            return sigue_referencia(i, true);
        return 1;
    }
    // Below WM_USER only F9 and the messages routed above are handled here.
    if (m.mensaje < WM_USER)
        return 1;
    if (m.mensaje == WM_NOTIFICA)
        return 1;
    // A list on a shown page that returns 0 takes the message and stops the dispatch.
    for (Clisreg* l : m_listas)
        if (pagina_mostrada(l->id_padre) && mensaje_a_lista(*l, m) == 0)
            return 0;
    if (m.mensaje != WM_ORDEN)
        return 1;
    const std::int32_t id = m.id;
    // A route's reference button has the route's control id plus 2 and must be a 'B' control of
    // type 'P'.
    for (size_t i = 0; i < m_formulario.rutas.size(); ++i)
        if (id == m_formulario.rutas[i].control + 2)
            if (Ccontrol* b = hijo(id); b && b->m_letra == 'B' && b->m_tipo == 'P')
                return sigue_referencia(static_cast<int>(i), false);
    // A 'T' control of type 'N' changes the shown page, so the panel is refreshed in normal mode.
    if (Ccontrol* c = hijo(id); c && c->m_letra == 'T' && c->m_tipo == 'N') {
        if (m_modo == 0)
            refresca();
        return 1;
    }
    switch (id) {
    case 2:
        menu_opciones();
        return 1;
    case 3:
        menu_seguimiento();
        return 1;
    case 6:
        if (m_estado.concepto)
            m_ventana->abre_panel_clave("GRA", nullptr);
        return 1;
    case 7:
        // Holding Control switches to field-code mode, and otherwise the toggle's mark chooses
        // search or normal mode.
        pon_modo(tecla_pulsada(VK_CONTROL) ? 2 : (lee_marca_id(7) ? 1 : 0));
        return 1;
    case 8:
        (void)bloquea();
        return 1;
    case 110:
    case 112: {
        const std::int32_t n = m_usos.numero();
        // With 3 usages, going back from 0 gives 2 and going forward from 2 gives 0; with none,
        // the index is left as it is.
        if (n > 0)
            m_uso_actual = id == 110 ? (m_uso_actual - 1 < 0 ? n - 1 : m_uso_actual - 1)
                                     : (m_uso_actual + 1 >= n ? 0 : m_uso_actual + 1);
        if (m_id_logotipo)
            (void)repinta_hijo(m_id_logotipo, 1);
        return 1;
    }
    case 1000:
    case 1001:
        // In field-code mode the page buttons return to normal mode, in search mode they run the
        // search, and with a fixed concept they release it and place the owner on that concept;
        // otherwise the owner handles them.
        if (m_modo == 2) {
            pon_modo(0);
        } else if (m_modo == 1) {
            (void)busca(id);
        } else if (m_estado.concepto_fijo) {
            const std::int32_t c = m_estado.concepto_fijo;
            m_estado.concepto_fijo = 0;
            m_ventana->situa_concepto(c);
        } else {
            orden_ventana(id); // the owner's own next and previous buttons
        }
        return 1;
    case 1002:
        (void)repite_campo();
        return 1;
    case 1003:
        // The owner's "Nuevo concepto" command of the panel's type and class.
        for (size_t n = 0; n < m_documento->tipos().clases().size(); ++n) {
            const Cclase_reg& c = m_documento->tipos().clases()[n];
            if (c.tipo == m_tipo && c.clase == (m_clase > 0 ? m_clase : 0)) {
                orden_ventana(9650 + static_cast<std::int32_t>(n));
                break;
            }
        }
        return 1;
    // In search mode this prints the search's reports, and in normal mode with a concept it prints
    // the concept's sheet.
    case 1004:
        if (m_modo == 1)
            (void)busca(1004);
        else if (m_estado.concepto && m_modo != 2)
            (void)imprime_ficha();
        return 1;
    case 1005:
        if (traslada_paralelo() != 0)
            (void)dialogo_error_cad(Cadena(ultimo_error));
        return 1;
    case 1006:
        (void)publica_mensaje(m_hwnd, WM_CLOSE, 0, 0);
        return 1;
    case 1007:
        if (!m_ayuda.empty())
            muestra_ayuda(m_ayuda.c_str());
        return 1;
    case 1999:
        if (pregunta(LEN("Cambio de ICONO"),
                     LEN("Recuerde que el cambio de icono NO afecta al tipo o clase del "
                         "concepto,\nsolo cambia la apariencia en pantalla de éste.\n\nSi "
                         "realmente desea cambiar el tipo o clase del concepto\n(Ejemplo: "
                         "cambiar tipo partida a tipo capítulo)\nutilize las funciones \"Cambio "
                         "de tipo clase...\" en su lugar\n\n\n¿Desea entrar en el diálogo de "
                         "cambio de icono?")) == 0)
            (void)cambia_icono();
        return 1;
    case 2000:
        m_ventana->abre_panel_clave("TEX", nullptr);
        return 1;
    case 2001:
        m_ventana->abre_panel_clave("VAL", nullptr);
        return 1;
    case 2002:
        m_ventana->abre_panel_clave("TER", nullptr);
        return 1;
    case 2003:
        m_ventana->abre_panel_clave("GRA", nullptr);
        return 1;
    case 2004:
        m_ventana->abre_panel_clave("PAR", nullptr);
        return 1;
    case 2013:
        m_ventana->abre_panel_clave("PLI", nullptr);
        return 1;
    case 9843:
        orden_ventana(9843);
        return 1;
    default:
        // 2012 shares pon_marcas with the tag entries and removes the tag.
        if (id >= 2005 && id <= 2012)
            return pon_marcas(id);
        break;
    }
    // Any other id whose control is not an 'S' control is a field edit, handled by cambio in
    // normal mode only.
    if (m_modo == 0)
        if (Ccontrol* c = hijo(id); c && c->m_letra != 'S')
            return cambio(m);
    return 1;
}
