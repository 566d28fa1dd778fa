/*
 * Opens and builds the record windows for entities, cost centres, resources, contracts, documents
 * and banks, and handles requests to create new concepts. Each window subclass assembles a text
 * layout line by line, appends the column layout of its owned lists, and passes the whole text to
 * venOBRA::construye, which creates the controls and shows the window. abre_ficha_obra reuses an
 * open window of the same type before creating one. The bank window keeps a period mode, a
 * reference date and a balance vector that its line list reads when drawing the "_sal" column.
 */
#include "app/windows/fichas_obra.h"

#include "app/budget/Cpresupuesto.h"
#include "app/budget/Ctabdoc.h"
#include "app/budget/tabtip.h"
#include "app/windows/listas/Clisrel.h"
#include "app/windows/listas/Clistas.h"
#include "app/windows/venDOC.h"
#include "app/windows/venNUE.h"
#include "app/works/bancos.h"
#include "framework/core/Cdato.h"
#include "framework/core/fecha.h"
#include "framework/core/lengua.h"
#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "framework/ui/dialogos.h"
#include "framework/ui/sisven.h"

// Creation and the new-concept requests

Ccreador creador_ventana(venDOC& ventana)
{
    // The lambda captures the window by reference, so the window must outlive the returned
    // creator. It clears the hang, multiple and current flags and then creates a single concept.
    return [&ventana](Celige& e) -> std::int32_t {
        e.cuelga = 0;
        e.varios = 0;
        e.actual = 0;
        return nuevo_concepto(ventana, e);
    };
}

namespace
{

// Shared path for both public requests; texto selects whether modelo or the date, code and summary
// defaults are applied.
std::int32_t pide_nuevo_fo(venDOC& ventana, std::int32_t tipo, std::int32_t clase, int modo,
                           std::int32_t modelo, bool texto, std::int32_t fecha, const char* codigo,
                           const char* resumen)
{
    Cpresupuesto& doc = ventana.documento();
    // Nothing is created while the database is not in edit mode; the user is told why and 0 is
    // returned.
    if (!doc.modo_edicion) {
        (void)dialogo_error(ventana.m_hwnd, "%s", LEN("La base de datos no está en edición"));
        return 0;
    }
    if (modo_visor())
        return 0;
    // When the type tables report a table for this type and class, no dialog is opened and 0 is
    // returned.
    if (Ctabla* t = doc.tipos().tabla_clase(tipo, clase); t)
        return 0;
    Celige e(&doc, tipo, clase);
    if (!texto)
        e.modelo = modelo;
    // Modes 1, 2 and 3 keep the chooser exactly as the Celige constructor left it, including the
    // text defaults below.
    if (modo != 1 && modo != 2 && modo != 3) {
        // Mode 10 forces a single plain creation: no multiple creation, no hanging and no type
        // change.
        if (modo == 10) {
            e.varios = 0;
            e.cuelga = 0;
            e.cambia_tipo = 0;
        } else {
            // Any other mode enables date prompt, multiple creation, copy, hanging, type change
            // and current.
            e.pide_fecha = e.varios = e.copia = e.cuelga = e.cambia_tipo = e.actual = 1;
        }
        if (texto) {
            // A zero date falls back to the working date, and null strings become empty, so the
            // chooser never holds null text.
            e.fecha = fecha ? fecha : fecha_trabajo();
            e.codigo = codigo ? codigo : "";
            e.resumen = resumen ? resumen : "";
        }
    }
    if (e.varios) {
        // With multiple creation the result is the id of the last concept created; an error or an
        // empty list yields 0.
        if (nuevos_conceptos(ventana, e) != 0 || e.creados.empty())
            return 0;
        return e.creados.back();
    }
    return nuevo_concepto(ventana, e);
}

} // namespace

std::int32_t pide_nuevo_concepto(venDOC& ventana, std::int32_t tipo, std::int32_t clase, int modo,
                                 std::int32_t modelo)
{
    return pide_nuevo_fo(ventana, tipo, clase, modo, modelo, false, 0, nullptr, nullptr);
}

std::int32_t pide_nuevo_concepto_texto(venDOC& ventana, std::int32_t tipo, std::int32_t clase,
                                       int modo, std::int32_t fecha, const char* codigo,
                                       const char* resumen)
{
    return pide_nuevo_fo(ventana, tipo, clase, modo, 0, true, fecha, codigo, resumen);
}

// venOBRA

venOBRA::venOBRA(venDOC& ventana, std::int32_t tipo, const char* ayuda)
    : venCON(ventana, tipo, ayuda)
{
}

venOBRA::~venOBRA() = default;

int venOBRA::construye(const std::string& disposicion, const char* posicion)
{
    // A failed layout creation returns 1 before any notification is sent or anything is shown.
    if (crea(disposicion) != 0)
        return 1;
    (void)notifica(1, 0);
    muestra_amplia(posicion);
    return 0;
}

// Returns estado unchanged, so callers can wrap a call and still pass its status on. The dialog
// appears only for a nonzero status with a non-empty last error.
int venOBRA::fallo(int estado)
{
    if (estado != 0 && *ultimo_error)
        (void)dialogo_error("%s", ultimo_error);
    return estado;
}

// A zero concept skips navigation, but the window is still refreshed.
void venOBRA::muestra_nuevo(std::int32_t concepto)
{
    if (concepto)
        (void)ventana().muestra_concepto(concepto, true, true);
    refresca();
}

// Opening

namespace
{

template <class V> int abre_fo(venDOC& ventana, const char* posicion)
{
    auto* v = new V(ventana);
    // The shared error text is cleared first, so a message left by an earlier operation is not
    // shown for this build.
    ultimo_error[0] = 0;
    if (v->construye(posicion) != 0) {
        // A window whose build fails is deleted here; a successful one is not deleted and stays
        // open.
        delete v;
        if (*ultimo_error)
            (void)dialogo_error(ventana.m_hwnd, "%s", ultimo_error);
        return 1;
    }
    return 1;
}

} // namespace

int abre_ficha_obra(venDOC& ventana, std::int32_t tipo, const char* posicion)
{
    // An already open window of this type is brought forward instead of opening a second one.
    if (venCON* v = ventana.documento().tipos().ventana(tipo)) {
        muestra_ventana_sis(v->m_hwnd, true);
        return 1;
    }
    switch (tipo) {
    case TIPO_ENTIDAD:
        return abre_fo<venENT>(ventana, posicion);
    case TIPO_CEC:
        return abre_fo<venCEC>(ventana, posicion);
    case TIPO_RECURSO:
        return abre_fo<venREC>(ventana, posicion);
    case TIPO_CONTRATO:
        return abre_fo<venCNT>(ventana, posicion);
    case TIPO_DOCUMENTO:
        return abre_fo<venDOCUM>(ventana, posicion);
    case TIPO_BANCO:
        return abre_fo<venBAN>(ventana, posicion);
    // Types without a record window return 0.
    default:
        return 0;
    }
}

// venENT

venENT::venENT(venDOC& ventana) : venOBRA(ventana, TIPO_ENTIDAD, "cubrel/proent.htm") {}

int venENT::construye(const char* posicion)
{
    Cpresupuesto& doc = documento();
    // The layout uses 900 as the tab container, with pages 901 (general), 902 (addresses), 903
    // (economic data) and 906 (documents).
    std::string l = "1  900:TNmt1,,,:n\n";
    l += formatea("900  901:TV,'%s'\n", doc.tipos().resumen(TIPO_ENTIDAD, 0, false));
    for (const char* c : {"cif", "nom", "rotcla", "tel", "fax"})
        l += formatea("901,T,,,:0  CAMPO(%s)\n", c);
    // Buttons 20 and 21 are handled in venENT::mensaje.
    l += formatea("901,T,,,:0  CAMPO(ele)  20:B,'%s'\n", LEN("Nuevo correo electrónico"));
    l += formatea("901,T,,,:0  CAMPO(web)  21:B,'%s'\n", LEN("Abre explorador WEB"));
    // Row 101 holds the resource families; venENT::notifica hides it according to the class.
    l += "901,101:T,,,:0  CAMPO(_fam,100)\n";
    l += "901  910:TNmt1,,,:m\n";
    l += formatea("910  CAM(per):EM,'%s'\n", LEN("&Personas de contacto"));
    l += formatea("910  CAM(con.tex):EM,'%s'\n", LEN("&Descripción"));
    cabecera_concepto(l);
    l += formatea("900  902:TV,'%s'\n", LEN("Direcciones"));
    for (const char* c :
         {"dir", "dirloc", "dirpro", "dir2", "dirloc2", "dirpro2", "dir3", "dirloc3", "dirpro3"})
        l += formatea("902,T,,,:0  CAMPO(%s)\n", c);
    l += formatea("900  903:TV,'%s'\n", LEN("Datos económicos"));
    for (const char* c : {"cue", "pag", "env", "iva", "req"})
        l += formatea("903,T,,,:0  CAMPO(%s)\n", c);
    // Ids 300, 310 and 320 are the ones whose change reloads page 0 in venENT::cambio; 330 is
    // outside that range.
    l += "903,T,,,:0  CAMPO(banide,300)\n";
    l += "903,T,,,:0  CAMPO(bansuc,310)\n";
    l += "903,T,,,:0  CAMPO(bandir)\n";
    l += "903,T,,,:0  CAMPO(bancue,320)\n";
    l += "903,T,,,:0  CAMPO(_banctl,330)\n";
    l += "903,T,,,:0  CAMPO(obs)\n";
    Clis salida(1);
    // The list writes its column layout into salida under container 906. guarda takes ownership,
    // so the list lives as long as the window.
    auto docs = std::make_unique<Clisrut>(ventana().ventana_lista(), panel_lista(), "doc.ent", 0);
    (void)docs->disposicion_columnas(salida, 906, 600, LEN("Documentos del contrato"),
                                     "con.fec,-2 con.pre,-2", 0);
    docs->orden = "con.fec desc, con.cla, con.cod desc";
    guarda(std::move(docs));
    l += formatea("900  906:TV,'%s'\n", LEN("Documentos"));
    l.append(salida.texto(), static_cast<size_t>(salida.numero()));
    // A trailing newline keeps the layout text line-terminated after the appended list layout.
    if (!l.empty() && l.back() != '\n')
        l += '\n';
    return venOBRA::construye(l, posicion);
}

std::intptr_t venENT::notifica(std::uintptr_t codigo, std::intptr_t valor)
{
    const std::intptr_t r = venOBRA::notifica(codigo, valor);
    // Families of resources only for manufacturers, distributors, representatives and
    // suppliers.
    (void)oculta_hijo(101, clase() < 1 || clase() > 4);
    return r;
}

int venENT::cambio(Cmensaje& m)
{
    const int r = venOBRA::cambio(m);
    // Reloads page 0 after the bank identifier, branch or account changes.
    if (m.id >= 300 && m.id <= 320)
        carga_pagina(0);
    return r;
}

void venENT::refresca()
{
    venOBRA::refresca();
}

std::intptr_t venENT::mensaje(Cmensaje& m)
{
    // The e-mail and web buttons act only in mode 0; their errors go through fallo.
    if (m.mensaje == WM_ORDEN && modo() == 0) {
        if (m.id == 20) {
            (void)fallo(envia_correo());
            return 1;
        }
        if (m.id == 21) {
            (void)fallo(abre_web());
            return 1;
        }
    }
    return venOBRA::mensaje(m);
}

// venBAN

namespace
{

// The bank lines with the balance column drawn from the panel's balances.
class Clisban : public Clistab
{
public:
    Clisban(Ctabla& t, Cventana_lista& v, Cpanel_lista& p,
            const std::vector<std::pair<std::int32_t, double>>& saldos)
        : Clistab(t, v, p), m_saldos(saldos)
    {
    }
    int celda(Csolicitud_celda& s) override
    {
        const int r = Clistab::celda(s);
        // Maps the grid column to the list column index; a cell whose column equals id_rejilla + 2
        // gives index 0.
        const std::int32_t n = s.columna - id_rejilla - 2;
        if (n < 0 || n >= static_cast<std::int32_t>(columnas.size()))
            return r;
        const Ccampo* c = columnas[static_cast<size_t>(n)].ultimo;
        if (!c || !c->nombre || std::string(c->nombre) != "_sal")
            return r;
        // For the "_sal" column the base value is discarded; the cell stays empty unless a balance
        // is found for the row's line id.
        s.valor.libera();
        double x = 0;
        const std::int32_t id = id_fila(s.fila);
        if (id > 0 && saldo_linea(m_saldos, id, x))
            (void)s.valor.pon_real(x, documento.ajustes().deci_efectivo());
        return r;
    }

private:
    // Holds a reference to the owning venBAN's balance vector, which venBAN::refresca refills
    // before the list is redrawn.
    const std::vector<std::pair<std::int32_t, double>>& m_saldos;
};

} // namespace

venBAN::venBAN(venDOC& ventana)
    : venOBRA(ventana, TIPO_BANCO, "cubrel/proban.htm"), m_referencia(fecha_trabajo())
{
}

int venBAN::construye(const char* posicion)
{
    Cpresupuesto& doc = documento();
    std::string l = "1  900:TNmt1,,,:n\n";
    l += formatea("900  901:TV,'%s'\n", doc.tipos().resumen(TIPO_BANCO, 0, false));
    l += "901,T,,,:0  CAMPO(banide,100)\n";
    l += "901,T,,,:0  CAMPO(bansuc,110)\n";
    l += "901,T,,,:0  CAMPO(bandir)\n";
    l += "901,T,,,:0  CAMPO(_banctl,130)\n";
    l += "901,T,,,:0  CAMPO(bancue,120)\n";
    l += "901  910:TNmt1,,,:m\n";
    l += formatea("910  CAM(con.tex):EM,'%s'\n", LEN("&Descripción"));
    cabecera_concepto(l);
    // The line page has navigation buttons 1008 to 1011, label 200 for the period title (blank
    // until refresca fills it), and checkbox 1016 for all banks.
    l += formatea("900  %d:TV,'%s'\n", PAGINA_LINEAS, LEN("Líneas de Detalle"));
    l += formatea("%d,Tl0,,,:0  1008:B,'%s' 1009:B,'%s' 1010:B,'%s' 1011:B,'%s' 200:S,'%s',:m "
                  "1016:BC,'%s'\n",
                  PAGINA_LINEAS, LEN("Incial"), LEN("Anterior"), LEN("Siguiente"), LEN("Final"),
                  "                                        ", LEN("Todos los &Bancos"));
    // Buttons 1012 to 1015 select the period mode by offset: All is 0, Annual 1, Monthly 2 and
    // Daily 3.
    l += formatea("%d,Tl0,,,:0  1012:B,'%s' 1013:B,'%s' 1014:B,'%s' 1015:B,'%s'\n", PAGINA_LINEAS,
                  LEN("&Todo"), LEN("&Anual"), LEN("&Mensual"), LEN("&Diario"));
    Clis salida(1);
    auto t = std::make_unique<Clisban>(*doc.tabla("banlin"), ventana().ventana_lista(),
                                       panel_lista(), m_saldos);
    (void)disposicion_lineas_banco(*t, salida);
    // Keeps a non-owning pointer to the list that guarda now owns, for refresca and
    // muestra_apunte.
    m_lineas = &guarda(std::move(t));
    l.append(salida.texto(), static_cast<size_t>(salida.numero()));
    if (!l.empty() && l.back() != '\n')
        l += '\n';
    return venOBRA::construye(l, posicion);
}

int venBAN::cambio(Cmensaje& m)
{
    const int r = venOBRA::cambio(m);
    // Reloads page 0 after the bank identifier, branch or account changes.
    if (m.id >= 100 && m.id <= 120)
        carga_pagina(0);
    return r;
}

std::intptr_t venBAN::mensaje(Cmensaje& m)
{
    if (m.mensaje == WM_ORDEN && modo() == 0 && m.id >= 1008 && m.id <= 1016) {
        if (m.id >= 1012 && m.id <= 1015)
            m_modo = m.id - 1012;
        else if (m.id == 1016)
            m_todos = lee_marca_id(1016) != 0;
        else
            m_referencia = mueve_referencia_banco(m_modo, m_referencia, m.id);
        refresca();
        return 1;
    }
    return venOBRA::mensaje(m);
}

void venBAN::refresca()
{
    // The line list is rebuilt only while its page is visible, the window is idle in mode 0, and
    // there is either a current bank or "all banks" is checked; otherwise only the base refresh
    // runs.
    if (!pagina_mostrada(PAGINA_LINEAS) || ocupado() || modo() != 0 ||
        (concepto() == 0 && !m_todos)) {
        venOBRA::refresca();
        return;
    }
    Cpresupuesto& doc = documento();
    const Cperiodo_banco p = periodo_banco(m_modo, m_referencia);
    (void)pon_texto_id(200, p.titulo.c_str());
    m_saldos.clear();
    // Balances are computed only for a single bank, so with "all banks" the "_sal" cells stay
    // empty. A balance error is reported, but the lines are still loaded.
    if (!m_todos && saldos_banco(doc, concepto(), p, m_saldos) != 0)
        (void)fallo(-1);
    std::vector<std::int32_t> ides;
    // If the lines cannot be read, the list and controls are left as they were.
    if (lineas_banco(doc, concepto(), m_todos, p, ides) != 0) {
        (void)fallo(-1);
        return;
    }
    Clis l(4);
    for (std::int32_t i : ides)
        (void)l.agrega(&i);
    (void)m_lineas->pon_lista(concepto(), l);
    habilita(0);
}

void venBAN::muestra_apunte(std::int32_t linea)
{
    Cdato f;
    // A nonzero date on the line becomes the reference, so the period shown contains the line.
    if (documento().tabla("banlin")->lee_valor("fec", linea, f) == 0 && f.entero())
        m_referencia = f.entero();
    (void)contenedor_pon(900, PAGINA_LINEAS);
    actualiza_paginas();
    // The refresh must run before the scan, because it fills the rows that are searched for the
    // line.
    refresca();
    const Clis& filas = m_lineas->filas;
    for (int i = 0; i < filas.numero(); ++i)
        if (*filas.elemento<std::int32_t>(i) == linea)
            if (Crejilla_lista* g = m_lineas->rejilla())
                g->selecciona(i);
}

void muestra_apunte_banco(venDOC& ventana, std::int32_t linea)
{
    Cdato b;
    // Returns when the line is 0, its bank cannot be read, or the bank is 0.
    if (linea == 0 || ventana.documento().tabla("banlin")->lee_valor("ban", linea, b) != 0 ||
        b.entero() == 0)
        return;
    (void)ventana.muestra_concepto(b.entero(), true, true);
    // The bank concept is shown first; the line is selected only if the open bank-type window is a
    // venBAN.
    if (auto* v = dynamic_cast<venBAN*>(ventana.documento().tipos().ventana(TIPO_BANCO)))
        v->muestra_apunte(linea);
}
