/*
 * Implements a document window's terms panel. It has a grid (300) of terms and a page (200)
 * showing the current concept's terms as one text, plus commands to search, associate, delete and
 * copy terms to the parallel window. m_mascara sets the mode. When it is empty, the rows of
 * m_filas are ids of rct rows linking the current concept to terms. When it is set, the rows are
 * ter ids matching the mask. notifica reloads the header and calls refresca_pagina, which queries
 * m_filas; celda and cambio answer the grid's callbacks from m_filas. termino_fila maps a row to
 * its term in either mode.
 */
#include "app/windows/venTER.h"

#include <algorithm>
#include <string>
#include <vector>

#include "app/budget/Cpresupuesto.h"
#include "app/budget/terminos.h"
#include "app/budget/tesauro.h"
#include "app/db/Creferencias.h"
#include "app/db/Cruta.h"
#include "app/db/Ctabla.h"
#include "app/db/consultas.h"
#include "app/windows/docpeq.h"
#include "app/windows/venDOC.h"
#include "framework/core/Cadena.h"
#include "framework/core/Cdato.h"
#include "framework/core/lengua.h"
#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "framework/ui/ayuda.h"
#include "framework/ui/dialogos.h"
#include "framework/ui/mensajes.h"
#include "framework/ui/sisven.h"
#include "framework/ui/venVCAM.h"
#include "platform/ado/Valor.h"

namespace
{

// Grid id. Its columns are REJILLA_TER+1 to +5: id, code, description, type flags and reference
// count.
constexpr std::int32_t REJILLA_TER = 300;
// Text colour for terms whose tertip is nonzero.
constexpr std::uint32_t AZUL_MARINO_TER = 0x800000; // BGR: red 0, green 0, blue 128
constexpr const char* AYUDA_TER = "cubrel/ter.htm";

// Copies longitud bytes rather than reading up to a terminator. Any non-text or null value gives
// an empty string.
std::string texto_dato_ter(const Cdato& d)
{
    return d.tipo() == DATO_TEXTO && d.texto()
               ? std::string(d.texto(), static_cast<size_t>(d.longitud()))
               : std::string();
}

// Copies the int32 elements of a Clis into a vector, in the same order.
std::vector<std::int32_t> enteros_ter(const Clis& l)
{
    std::vector<std::int32_t> v;
    for (int i = 0; i < l.numero(); ++i)
        v.push_back(*l.elemento<std::int32_t>(i));
    return v;
}

} // namespace

// Registers itself in the window's terms slot; the destructor clears the slot only while it still
// points here.
venTER::venTER(venDOC& dueno) : m_dueno(dueno), m_doc(dueno.documento())
{
    dueno.panel(Cpanel_doc::terminos) = this;
}

venTER::~venTER()
{
    Cventana*& p = m_dueno.panel(Cpanel_doc::terminos);
    if (p == this)
        p = nullptr;
}

// Builds the layout: checkbox 250, grid 300, edit 200 and a button row that is shorter in viewer
// mode. The grid is filled by notifica(1, 0) before the window is shown.
int venTER::crea(const char* inicio)
{
    std::string l = "1,10:T  100:SB,,16,16  101:Sl2,,:2m  Sl0b3e,,:m\n";
    l += "1 15:SHm0,,\n";
    l += "1  900:TNmt1,,,:n\n";
    l += formatea("900  903:TV,'%s'\n", LEN("T\xE9rminos"));
    l += formatea("903,TH    250:BCb0l1e1,'%s' Sl1\n",
                  LEN("Mostrar s\xF3lo los t\xE9rminos de Seguridad y Salud"));
    l += "903,TH,,,:m  300:VCAMc102,,,:::12z\n";
    l += formatea("300  '%s',\xB7-1 '%s',3 '%s',\xB7"
                  "5 '%s',-1 '%s',\xB7-1\n",
                  LEN("Ide"), LEN("T\xE9rmino"), LEN("Descripci\xF3n"), LEN("Tipo"), LEN("N\xBA"));
    l += formatea("900  902:TV,'%s'\n", LEN("Varios"));
    l += formatea("902  Sl0,'%s'\n", LEN("Introduzca los t\xE9rminos separados por espacios"));
    l += "902  200:E,,,:m\n";
    l += "902  N,,,-1\n";
    if (modo_visor())
        l += formatea("1,Tl0,,:::1,:m  1000:%s 1003:PBUS N,,m PPRI 1006:PC PA\n",
                      orden_botones_pagina());
    else
        l += formatea("1,Tl0,,:::1,:m  1000:%s PASO PBUS N,,m PPRI PTRA PC PA\n",
                      orden_botones_pagina());
    if (crea_ventana(nullptr, "O", formatea("panter-%d", m_dueno.numero()), l.c_str(), 4) != 0)
        return 1;
    pon_texto_ventana_sis(m_hwnd, m_dueno.titulo_panel(LEN("Ventana de t\xE9rminos")).c_str());
    pon_icono("\xA1\xA1"
              "11071616BAR3",
              "\xA1\xA1"
              "11071616BAR3");
    (void)pon_marca_id(250, 0);
    (void)notifica(1, 0);
    muestra(inicio && *inicio ? inicio : nullptr);
    return 0;
}

std::intptr_t venTER::notifica(std::uintptr_t codigo, std::intptr_t)
{
    // In mask mode, code 0 is ignored, so the mask results survive concept moves in the document
    // window.
    if (!m_mascara.empty() && codigo == 0)
        return 0;
    const bool abierto = m_doc.abierto != 0;
    if (!m_mascara.empty()) {
        // Mask mode has no concept, so the header shows the mask caption instead of a concept.
        m_concepto = m_tipo = 0;
        (void)pon_texto_id(100, "\xA1\xA1"
                                "05001616BAR1");
        (void)pon_texto_id(101, LEN("T\xE9rminos en m\xE1scara"));
    } else {
        m_concepto = abierto ? m_dueno.concepto_actual() : 0;
        Ccontab& con = m_doc.conceptos();
        m_tipo = m_concepto > 0 ? con.tip(m_concepto) : 0;
        (void)pon_texto_id(100, m_concepto > 0 ? con.icono(m_concepto, 0, false) : "");
        (void)pon_texto_id(101, m_concepto > 0 ? con.descripcion(m_concepto, 3) : "");
    }
    const bool edita = abierto && m_doc.modo_edicion;
    // Navigation, search and transfer need an open document. Association (1002) also needs edit
    // mode and a mask, and 1004 is always disabled.
    for (std::int32_t id : {1000, 1001, 1003, 1005})
        (void)habilita_hijo(id, abierto ? 1 : 0);
    (void)habilita_hijo(1002, edita && !m_mascara.empty() ? 1 : 0);
    (void)habilita_hijo(1004, 0);
    refresca_pagina();
    return 0;
}

void venTER::refresca_pagina()
{
    const bool edita = m_doc.abierto && m_doc.modo_edicion;
    // Page 902: the terms as one text.
    (void)habilita_hijo(902, m_concepto > 0 && edita ? 1 : 0);
    (void)pon_texto_id(200, m_concepto > 0 ? texto_terminos(m_doc, m_concepto).c_str() : "");
    // Page 903: the grid.
    const bool solo_ss = lee_marca_id(250) != 0;
    Clis l(4);
    int e = 0;
    // Three sources: a closed document gives an empty grid. A mask runs SQL on ter (by code, by
    // description while Shift is held, or both restricted to tertip=1 when 250 is ticked). A
    // concept lists its rct rows ordered by term code.
    if (!m_doc.abierto) {
        l.libera();
    } else if (!m_mascara.empty()) {
        std::vector<ado::Valor> p;
        std::string sql;
        if (solo_ss) {
            sql = "select ide from ter where (cod like ? or res like ?) and ter.tertip=1 "
                  "order by cod";
            p = {ado::Valor::texto(m_mascara), ado::Valor::texto(m_mascara)};
        } else {
            sql = tecla_pulsada(VK_SHIFT) ? "select ide from ter where res like ? order by cod"
                                          : "select ide from ter where cod like ? order by cod";
            p = {ado::Valor::texto(m_mascara)};
        }
        // Each mask mode passes as many mask parameters as its SQL has '?'.
        e = consulta_enteros(sql.c_str(), m_doc, l, p);
    } else if (m_concepto > 0) {
        if (Ctabla* rct = m_doc.busca_tabla("rct"))
            e = rct->relaciones_de(m_concepto, l, "ter.cod", solo_ss ? " ter.tertip=1 " : nullptr);
    }
    // The error is shown only once the window exists; the grid still takes whatever rows were
    // read.
    if (e != 0 && m_hwnd)
        (void)dialogo_error_cad(Cadena(ultimo_error));
    m_filas = enteros_ter(l);
    // Cells are editable only with a concept or a mask and in edit mode.
    const bool rejilla = (m_concepto > 0 || !m_mascara.empty()) && edita;
    (void)vcam_pon_modo(REJILLA_TER, rejilla ? 1 : 0);
    // The current row is kept, and -1 becomes 0 when the count is reset.
    const std::int32_t actual = lista_actual(REJILLA_TER);
    (void)lista_pon_numero(REJILLA_TER, static_cast<std::int32_t>(m_filas.size()),
                           actual < 0 ? 0 : actual, 1);
    repinta_hijo(REJILLA_TER, 1);
}

// Out-of-range rows and unsaved rows (0) give 0. In mask mode the row already is the term id;
// otherwise the term is read from the rct row's ter field. A missing rct table gives 0.
std::int32_t venTER::termino_fila(std::int32_t fila)
{
    if (fila < 0 || fila >= static_cast<std::int32_t>(m_filas.size()))
        return 0;
    const std::int32_t k = m_filas[static_cast<size_t>(fila)];
    if (k == 0 || !m_mascara.empty())
        return k;
    Ctabla* rct = m_doc.busca_tabla("rct");
    return rct ? rct->lee_campo_ide_dato(k, "ter").entero() : 0;
}

std::string venTER::texto_celda(std::int32_t fila, std::int32_t columna)
{
    const std::int32_t t = termino_fila(fila);
    Ctabla* ter = m_doc.busca_tabla("ter");
    if (t <= 0 || !ter)
        return {};
    switch (columna - REJILLA_TER) {
    case 1:
        return std::to_string(t);
    case 2:
        return texto_dato_ter(ter->lee_campo_ide_dato(t, "cod"));
    case 3:
        return texto_dato_ter(ter->lee_campo_ide_dato(t, "res"));
    // Example: a term linked from 2 rct rows gives "C" (from 1 row, "c"). The rct row's tip is
    // added as a character when in 33..255, else a space, and " SS" when tertip is nonzero. So
    // count 1, tip 77 and tertip 1 give "cM SS".
    case 4: {
        std::string s;
        if (m_mascara.empty()) {
            const ado::Valor p[] = {ado::Valor(static_cast<int>(t))};
            const std::int32_t n = entero_sql(m_doc, "select count(*) from rct where ter=?", p);
            s += n >= 2 ? "C" : n == 1 ? "c" : "";
            Ctabla* rct = m_doc.busca_tabla("rct");
            const std::int32_t tip =
                rct ? rct->lee_campo_ide_dato(m_filas[fila], "tip").entero() : 0;
            s += tip > 32 && tip < 256 ? static_cast<char>(tip) : ' ';
        } else {
            s += ' ';
        }
        if (ter->lee_campo_ide_dato(t, "tertip").entero() != 0)
            s += " SS";
        return s;
    }
    case 5:
        return std::to_string(ter->cuenta_referencias(t));
    default:
        return {};
    }
}

int venTER::celda(void* p)
{
    Ccelda& c = *static_cast<Ccelda*>(p);
    // Rows outside m_filas return 1, leaving the cell unfilled.
    if (c.fila < 0 || c.fila >= static_cast<std::int32_t>(m_filas.size()))
        return 1;
    const std::int32_t t = termino_fila(c.fila);
    if (Ctabla* ter = m_doc.busca_tabla("ter");
        t > 0 && ter && ter->lee_campo_ide_dato(t, "tertip").entero())
        c.color_texto = AZUL_MARINO_TER;
    (void)c.valor.pon_texto(texto_celda(c.fila, c.clave).c_str());
    // The type column gets alignment 1, unlike the other columns.
    if (c.clave == REJILLA_TER + 4)
        c.alineacion = 1;
    return 0;
}

int venTER::elimina(std::int32_t fila)
{
    if (fila < 0 || fila >= static_cast<std::int32_t>(m_filas.size()))
        return 0;
    const std::int32_t k = m_filas[static_cast<size_t>(fila)];
    int e = 0;
    // In mask mode the term itself is deleted from the database, after confirmation when it has
    // references. In concept mode only the rct link row goes. An unsaved row (0) is only dropped
    // from m_filas.
    if (k != 0 && !m_mascara.empty()) {
        Ctabla* ter = m_doc.busca_tabla("ter");
        const std::int32_t n = ter ? ter->cuenta_referencias(k) : 0;
        if (n > 0) {
            const std::string cod = texto_celda(fila, REJILLA_TER + 2);
            const char* texto = formatea("%s\n(%s : %d)",
                                         LEN("El t\xE9rmino tiene referencias\n\xBFQuiere "
                                             "eliminarlo?"),
                                         cod.c_str(), n);
            if (persona().mensaje(Ctipo_mensaje::pregunta, LEN("Elimina t\xE9rmino"), texto) != 0)
                return -1;
        }
        e = ter ? ter->elimina(k, ELIMINA_BD) : 1;
    } else if (k != 0) {
        Ctabla* rct = m_doc.busca_tabla("rct");
        e = rct ? rct->elimina(k, ELIMINA_FILA) : 1;
    }
    // On error the row stays in m_filas.
    if (e != 0) {
        if (m_hwnd)
            (void)dialogo_error_cad(Cadena(ultimo_error));
        return e;
    }
    m_filas.erase(m_filas.begin() + fila);
    return 0;
}

int venTER::edita(std::int32_t fila, std::int32_t columna, const char* texto)
{
    if (fila < 0 || fila >= static_cast<std::int32_t>(m_filas.size()))
        return 0;
    Ctabla* ter = m_doc.busca_tabla("ter");
    if (!ter)
        return 1;
    std::int32_t& k = m_filas[static_cast<size_t>(fila)];
    // A saved row renames the term. Column 3 edits its description, any other column its code,
    // with the previous value passed along.
    if (k != 0) {
        const std::int32_t t = termino_fila(fila);
        const char* campo = columna == REJILLA_TER + 3 ? "res" : "cod";
        Cdato previo = Cdato::Cdato_copia(ter->lee_campo_ide_dato(t, campo));
        const int e = ter->modifica_campo_texto(t, texto ? texto : "", &previo, campo);
        if (e != 0 && m_hwnd)
            (void)dialogo_error_cad(Cadena(ultimo_error));
        return e;
    }
    // An unsaved row takes the typed text as a term. The first lookup runs inside a Csilencio
    // scope; if it fails, the user is asked before a term is created.
    std::int32_t t = 0;
    {
        Csilencio silencio;
        t = busca_termino(m_doc, texto, BUSCA);
    }
    if (t <= 0) {
        if (persona().mensaje(Ctipo_mensaje::pregunta, LEN("A\xF1adir T\xE9rminos"),
                              LEN("No existe el t\xE9rmino\n\xBFQuiere crearlo?")) != 0)
            return 0;
        t = busca_termino(m_doc, texto, BUSCA_CREA);
    }
    if (t > 0)
        k = m_mascara.empty() ? pon_termino_concepto(m_doc, m_concepto, t, CLAVE_MANUAL) : t;
    // Still 0 means the lookup, the creation or the link failed.
    if (k == 0) {
        if (m_hwnd)
            (void)dialogo_error_cad(Cadena(ultimo_error));
        return 1;
    }
    return 0;
}

int venTER::cambio(void* p)
{
    // After a delete, insert or edit, the grid count is reset from m_filas and repainted. A failed
    // or refused delete returns early without this.
    const Ccambio_celda& c = *static_cast<Ccambio_celda*>(p);
    switch (c.columna) {
    case VCAM_ELIMINA:
        if (elimina(c.fila) != 0)
            return 0;
        break;
    case VCAM_INSERTA:
        // Inserts a placeholder 0 row; fila equal to the size appends.
        if (c.fila >= 0 && c.fila <= static_cast<std::int32_t>(m_filas.size()))
            m_filas.insert(m_filas.begin() + c.fila, 0);
        break;
    case VCAM_ACTIVA:
        // Activating a row in mask mode makes the concepts linked to that term the document
        // window's selection.
        if (!m_mascara.empty()) {
            if (const std::int32_t t = termino_fila(c.fila); t > 0) {
                Cfiltro_ruta f;
                f.sql = "select ide from con where ide in (select con from rct where ter=?) "
                        "order by cod";
                f.parametros.push_back(ado::Valor(static_cast<int>(t)));
                m_dueno.pon_seleccion_sql(f, nullptr);
            }
        }
        return 0;
    default:
        // Only columns REJILLA_TER+1 to +5 are edits; anything else returns 1.
        if (c.columna <= REJILLA_TER || c.columna > REJILLA_TER + 5)
            return 1;
        (void)edita(c.fila, c.columna, c.texto);
        break;
    }
    (void)lista_pon_numero(REJILLA_TER, static_cast<std::int32_t>(m_filas.size()),
                           lista_actual(REJILLA_TER), 1);
    repinta_hijo(REJILLA_TER, 1);
    return 0;
}

// The grid's multiple selection, or else the current row alone.
std::vector<std::int32_t> venTER::filas_seleccionadas()
{
    std::vector<std::int32_t> v;
    if (auto* r = dynamic_cast<venVCAM*>(busca_id(REJILLA_TER)))
        if (const Clis* s = r->seleccion())
            v = enteros_ter(*s);
    if (v.empty() && lista_actual(REJILLA_TER) >= 0)
        v.push_back(lista_actual(REJILLA_TER));
    return v;
}

void venTER::pon_mascara(const std::string& mascara)
{
    // Limited to 255 characters. '*' becomes the SQL wildcard, so "HORM*" gives "HORM%"; an empty
    // mask returns to concept mode.
    m_mascara = mascara.substr(0, 255);
    std::replace(m_mascara.begin(), m_mascara.end(), '*', '%');
    (void)notifica(1, 0);
}

// Links each selected term to each concept in the document window's selection, where references
// are turned into concept ids and nonpositive ones skipped. Cancelling the progress stops between
// terms. The first failed link returns 1, and earlier links stay made.
int venTER::asocia()
{
    const std::vector<std::int32_t> filas = filas_seleccionadas();
    if (filas.empty())
        return error_mensaje("%s", LEN("No hay suficientes elementos seleccionados"));
    std::vector<std::int32_t> conceptos;
    for (int i = 0; i < m_dueno.seleccion().numero(); ++i)
        if (const std::int32_t k =
                m_dueno.referencias().concepto(*m_dueno.seleccion().elemento<std::int32_t>(i));
            k > 0)
            conceptos.push_back(k);
    if (conceptos.empty())
        return error_mensaje("%s", LEN("No existen conceptos seleccionados"));
    Cproceso_persona proceso(LEN("Asociando t\xE9rminos a conceptos"));
    const int n = static_cast<int>(filas.size());
    for (int i = 0; i < n; ++i) {
        if (aviso_avance(i, n, "%d / %d", i + 1, n))
            break;
        const std::int32_t t = termino_fila(filas[static_cast<size_t>(i)]);
        if (t <= 0)
            continue;
        for (std::int32_t k : conceptos)
            if (pon_termino_concepto(m_doc, k, t, CLAVE_MANUAL) <= 0)
                return 1;
    }
    (void)m_dueno.notifica(2, 0);
    m_dueno.actualiza(2);
    return 0;
}

// Each selected term is found or created by its code in the parallel document. It is linked to the
// parallel panel's concept only when that panel has no mask. Without a ter table every term is
// skipped.
int venTER::traslada()
{
    venDOC* par = m_dueno.paralela();
    if (!par)
        return error_mensaje("%s", LEN("No est\xE1 abierto el archivo paralelo"));
    Cpresupuesto& otro = par->documento();
    if (!otro.modo_edicion)
        return error_mensaje("%s", LEN("El archivo paralelo no est\xE1 en edici\xF3n"));
    auto* v = dynamic_cast<venTER*>(par->panel(Cpanel_doc::terminos));
    if (!v)
        return error_mensaje("%s", LEN("No est\xE1 abierta la ventana paralela"));
    if (v->m_concepto <= 0 && v->m_mascara.empty())
        return error_mensaje("%s", LEN("No hay concepto seleccionado en la ventana paralela"));
    const std::vector<std::int32_t> filas = filas_seleccionadas();
    if (filas.empty())
        return error_mensaje("%s", LEN("No hay suficientes elementos seleccionados"));
    Ctabla* ter = m_doc.busca_tabla("ter");
    Cproceso_persona proceso(LEN("Trasladanto t\xE9rminos"));
    const int n = static_cast<int>(filas.size());
    for (int i = 0; i < n; ++i) {
        if (aviso_avance(i, n, "%d / %d", i + 1, n))
            break;
        const std::int32_t t = termino_fila(filas[static_cast<size_t>(i)]);
        if (t <= 0 || !ter)
            continue;
        const std::string cod = texto_dato_ter(ter->lee_campo_ide_dato(t, "cod"));
        const std::int32_t destino = busca_termino(otro, cod.c_str(), BUSCA_CREA);
        if (destino <= 0)
            return 1;
        if (v->m_mascara.empty() &&
            pon_termino_concepto(otro, v->m_concepto, destino, CLAVE_MANUAL) <= 0)
            return 1;
    }
    (void)v->notifica(1, 0);
    return 0;
}

std::intptr_t venTER::mensaje(Cmensaje& m)
{
    // Grid callbacks come as WM_COMMAND with the callback kind in the high word and the cell data
    // in lparam.
    if (m.id == REJILLA_TER && m.mensaje == WM_COMMAND) {
        const int codigo = palabra_alta(m.wparam);
        if (codigo == VCAM_CELDA)
            return celda(reinterpret_cast<void*>(m.lparam));
        if (codigo == VCAM_CAMBIO)
            return cambio(reinterpret_cast<void*>(m.lparam));
        return 1;
    }
    if (m.mensaje != WM_ORDEN)
        return 1;
    int e = 0;
    switch (m.id) {
    case 200: {
        const char* t = texto_id(200);
        const std::string texto = t ? t : "";
        // The whole text replaces the concept's terms. The edit is reset to the stored terms even
        // after an error.
        e = pon_terminos(texto.c_str(), m_doc, m_concepto);
        if (e != 0)
            (void)dialogo_error_cad(Cadena(ultimo_error));
        (void)pon_texto_id(200, texto_terminos(m_doc, m_concepto).c_str());
        (void)notifica(1, 0);
        return 0;
    }
    case 250:
        (void)notifica(1, 0);
        return 0;
    case 900:
        refresca_pagina();
        return 0;
    case 1000:
    case 1001:
        // In mask mode the previous/next buttons leave the mask instead of moving the concept.
        if (!m_mascara.empty()) {
            pon_mascara("");
            return 0;
        }
        if (es_anterior(m.id))
            (void)m_dueno.anterior();
        else if (es_siguiente(m.id))
            (void)m_dueno.siguiente();
        return 0;
    case 1002:
        e = asocia();
        break;
    case 1003: {
        char entrada[256] = {};
        std::snprintf(entrada, sizeof entrada, "%s", m_mascara.c_str());
        if (pregunta_texto(m_hwnd, LEN("Busca t\xE9rminos"),
                           LEN("\xBFM\xE1scara de c\xF3"
                               "digos de t\xE9rminos?"),
                           entrada, nullptr, nullptr, nullptr, nullptr, AYUDA_TER) != 0)
            return 0;
        // Example: "  HORM*  " is trimmed of spaces and tabs to "HORM*", and pon_mascara makes it
        // "HORM%". A cancelled question returns early and keeps the mask.
        std::string t = entrada;
        const size_t a = t.find_first_not_of(" \t");
        const size_t b = t.find_last_not_of(" \t");
        t = a == std::string::npos ? "" : t.substr(a, b - a + 1);
        pon_mascara(t);
        return 0;
    }
    case 1005:
        e = traslada();
        break;
    case 1006:
        envia_mensaje(m_hwnd, WM_CLOSE, 0, 0);
        return 0;
    case 1007:
        muestra_ayuda(AYUDA_TER);
        return 0;
    default:
        return 1;
    }
    // Only the association (1002) and transfer (1005) reach here; their error is shown once.
    if (e != 0)
        (void)dialogo_error_cad(Cadena(ultimo_error));
    return 0;
}

// Reuses the registered panel, showing and focusing it. Otherwise creates one; if creation fails
// it is deleted, which clears the slot, and null is returned.
venTER* crea_venTER(venDOC& dueno, const char* inicio)
{
    if (auto* v = dynamic_cast<venTER*>(dueno.panel(Cpanel_doc::terminos))) {
        if (v->m_hwnd) {
            muestra_ventana_sis(v->m_hwnd, true, true);
            pon_foco(v->m_hwnd);
        }
        return v;
    }
    auto* v = new venTER(dueno);
    if (v->crea(inicio) != 0) {
        delete v;
        return nullptr;
    }
    return v;
}
