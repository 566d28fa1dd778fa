/*
 * Turns a typed text or a list of concept ids into one concept of the document. The searches fill
 * an id list: one match is returned at once, and several open the modal venCONSEL dialog. The
 * dialog reads each grid cell from the concepts table through id_fila and writes the choice and a
 * result code into variables the caller owns, and bucle_modal waits for that result. When nothing
 * matches, elige_concepto_codigo first offers to copy the concept from the parallel window, then
 * crea_concepto makes a new one if the caller allows it.
 */
#include "app/windows/venCONSEL.h"

#include <string>
#include <vector>

#include "app/budget/Cpresupuesto.h"
#include "app/db/Creferencias.h"
#include "app/db/Ctabla.h"
#include "app/navigation/eleccion.h"
#include "app/windows/venDOC.h"
#include "framework/core/Cdato.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/sys/regini.h"
#include "framework/ui/ayuda.h"
#include "framework/ui/dialogos.h"
#include "framework/ui/marco.h"
#include "framework/ui/persona_ui.h"
#include "framework/ui/sisven.h"
#include "framework/ui/venVCAM.h"

// Maps a grid row to its concept id; a row outside the list gives 0, which the cell handler and
// the accept paths treat as no concept.
std::int32_t venCONSEL::id_fila(std::int32_t fila) const
{
    return fila >= 0 && fila < m_ides.numero() ? *m_ides.elemento<std::int32_t>(fila) : 0;
}

std::intptr_t venCONSEL::mensaje(Cmensaje& m)
{
    if (m.id == 500 && m.mensaje == WM_COMMAND) {
        const int codigo = palabra_alta(m.wparam);
        if (codigo == VCAM_CELDA) {
            auto& c = *reinterpret_cast<Ccelda*>(m.lparam);
            const std::int32_t k = id_fila(c.fila);
            // A row without a concept leaves the cell unfilled and still reports the request as
            // handled.
            if (k <= 0)
                return 0;
            Ccontab& con = m_documento.conceptos();
            switch (c.clave) {
            case 501: {
                // The icon column gets an empty text, the \1 mark and the concept's icon name,
                // which is empty when the concept has none.
                const char* i = con.icono(k, 0, false);
                (void)c.valor.pon_texto(formatea("\1%s", i ? i : ""));
                c.alineacion = 1;
                return 0;
            }
            case 502:
                return con.valor_campo("cod", k, c.valor);
            case 503:
                return con.valor_campo("res", k, c.valor);
            case 504:
                return con.valor_campo("pre", k, c.valor);
            default:
                return 0;
            }
        }
        // Activating a row accepts it, the same as Enter below; any other grid notification
        // returns 1 for default handling.
        if (codigo == VCAM_CAMBIO && reinterpret_cast<Ccambio_celda*>(m.lparam)->columna == VCAM_ACTIVA) {
            m_elegido = id_fila(lista_actual(500));
            m_resultado = CONSEL_ACEPTA;
            return 0;
        }
        return 1;
    }
    if (m.mensaje == WM_KEYDOWN && m.id == 500 && m.wparam == VK_RETURN) {
        m_elegido = id_fila(lista_actual(500));
        m_resultado = CONSEL_ACEPTA;
        return 0;
    }
    // Messages below the user range get default handling, so only the window's orders reach the
    // button ids.
    if (m.mensaje < WM_USER)
        return 1;
    const std::int32_t id = m.id;
    // Each button from 1000 to 1005 sets the result to its offset, so 1000 gives CONSEL_ACEPTA (0)
    // and 1001 gives CONSEL_NUEVO (1). Each of them keeps the current row's concept as the choice.
    if (id >= 1000 && id <= 1005) {
        m_elegido = id_fila(lista_actual(500));
        m_resultado = id - 1000;
        return 0;
    }
    // 1006 also clears the choice, so a cancel never hands back a concept.
    if (id == 1006) {
        m_elegido = 0;
        m_resultado = CONSEL_CANCELA;
        return 0;
    }
    if (id == 1007) {
        muestra_ayuda("cubrel/diaselcon.htm");
        return 0;
    }
    return 1;
}

std::int32_t dialogo_elige_concepto(Hventana dueno, Cpresupuesto& doc, std::int32_t tipo,
                                    std::int32_t clase, const Clis& ides, std::int32_t& elegido,
                                    bool nuevo)
{
    const Ctabtip& t = doc.tipos();
    // The number given to the grid is one more than the ids, capped at 16: 3 ids give 4, and 40
    // ids give 16.
    std::string l = formatea("1  500:VCAMt1c101*,,:::64x,:n::%dZ\n", std::min(16, ides.numero() + 1));
    l += formatea("500 '%s',-1 '%s',-3 '%s',-6 '%s',\xB7-2\n", "\xB7", LEN("Código"),
                  LEN("Descripción"), LEN("Precio"));
    // With tipo 0 the new-concept button takes the icon of type 1.
    const std::string boton =
        nuevo ? formatea("PAC B,'%s...':'%s'", LEN("Nuevo"), t.icono(tipo ? tipo : 1, clase, 2))
              : std::string("PAC");
    l += formatea("1,Tl0,,,:m  1000:%s 1006:PCA PA\n", boton.c_str());
    std::int32_t resultado = MODAL_PENDIENTE;
    auto* d = new venCONSEL(doc, ides, elegido, resultado); // deleted with its window
    // If the window cannot be built, the dialog is deleted here and the call reports a cancel with
    // no choice.
    if (d->crea_ventana(dueno, "P", "panconsel", l.c_str(), 4) != 0) {
        delete d;
        elegido = 0;
        return CONSEL_CANCELA;
    }
    const std::string titulo = tipo ? formatea("%s %s", LEN("Selección de"), t.resumen(tipo, clase, true))
                                    : std::string(LEN("Conceptos"));
    pon_texto_ventana_sis(d->m_hwnd, titulo.c_str());
    // The grid starts on the row whose id equals the caller's elegido. With duplicates the last
    // such row wins, and row 0 is used when the id is absent.
    std::int32_t actual = 0;
    for (int i = 0; i < ides.numero(); ++i)
        if (*ides.elemento<std::int32_t>(i) == elegido)
            actual = i;
    (void)d->lista_pon_numero(500, ides.numero(), actual, 0);
    d->muestra();
    const Hventana h = d->m_hwnd;
    // bucle_modal runs the dialog on the variable the handlers set; with a person answering, its
    // return is passed back unchanged as the result.
    const std::int32_t r = bucle_modal(resultado, h, true);
    if (modo_respuestas() != Cmodo_respuestas::persona) {
        // Without a person the script's answer is the row chosen (negative cancels).
        if (r >= 0 && r < ides.numero()) {
            elegido = *ides.elemento<std::int32_t>(r);
            return CONSEL_ACEPTA;
        }
        elegido = 0;
        return CONSEL_CANCELA;
    }
    return r;
}

std::int32_t elige_de_lista(Hventana dueno, const Clis& ides, Cpresupuesto& doc)
{
    // An empty list and a single id need no dialog.
    if (ides.numero() == 0)
        return 0;
    if (ides.numero() == 1)
        return *ides.elemento<std::int32_t>(0);
    std::int32_t elegido = 0;
    return dialogo_elige_concepto(dueno, doc, 0, 0, ides, elegido, false) == CONSEL_ACEPTA
               ? elegido
               : 0;
}

namespace
{

// A new concept of that type and class with the typed code and summary. Its ide or 0.
std::int32_t crea_concepto(Cpresupuesto& doc, std::int32_t tipo, std::int32_t clase,
                           const std::string& codigo, const std::string& resumen)
{
    Ccontab& con = doc.conceptos();
    // Without a code the concept is made from its summary; tipo 0 stands for type 2 here.
    const std::int32_t k = codigo.empty() ? con.crea_con_resumen(tipo ? tipo : 2, clase, resumen.c_str())
                                          : con.crea(tipo ? tipo : 2, clase, codigo.c_str());
    // When both a code and a summary are given, the summary is set after creating by code; a
    // failed creation (k <= 0) is returned as it is.
    if (k > 0 && !codigo.empty() && !resumen.empty())
        (void)con.pon_resumen(k, resumen.c_str());
    return k;
}

// A concept of the parallel document copied into this one: the new ide, 0 when the copy
// failed or the person declined; -1 when there was nothing to copy.
std::int32_t del_paralelo(Hventana dueno, Cpresupuesto& doc, Cpresupuesto& otro,
                          std::int32_t ide_otro)
{
    // Nothing to copy and a declined question both return -1, which lets elige_concepto_codigo go
    // on to create the concept.
    if (ide_otro <= 0)
        return -1;
    if (pregunta(dueno, LEN("En paralelo"),
                 LEN("Existe el concepto en el archivo paralelo\r\n¿Quiere trasladarlo?"), "#PS",
                 "#PN") != 0)
        return -1;
    // The copy creates what is missing and follows the concept's references, keeping its code,
    // type and class from the parallel document.
    Copciones_traslado o;
    o.crea = 1;
    o.sigue_referencias = 1;
    Ccontab& des = doc.conceptos();
    Ccontab& ori = otro.conceptos();
    const char* cod = ori.texto_clave1(ide_otro);
    const std::int32_t k = des.copia_codigo(ori, ide_otro, o, cod ? std::string(cod).c_str() : "",
                                            ori.tip(ide_otro), ori.cla(ide_otro));
    // A failed copy gives 0, which the caller reports as a cancel.
    return k > 0 ? k : 0;
}

} // namespace

std::int32_t elige_concepto(Hventana dueno, Cpresupuesto& doc, std::int32_t tipo,
                            std::int32_t clase, const char* texto, int modo, int crea,
                            const char* extra)
{
    Cfiltro_concepto f;
    f.tipo = tipo;
    // The class only counts when a type is given.
    f.clase = tipo ? clase : 0;
    f.extra = extra ? extra : "";
    f.comodines = comodines_activos != 0;
    Clis ides{4};
    bool mostrar = false;
    // A failing search ends the call with no concept.
    if (busca_conceptos_texto(doc, texto, modo, f, ides, &mostrar,
                              inilee_entero("estado", "ref2", 0)) != 0)
        return 0;
    const std::string t = texto ? texto : "";
    // A single match is taken unless the search asked for the list to be shown.
    if (ides.numero() == 1 && !mostrar)
        return *ides.elemento<std::int32_t>(0);
    // The dialog offers a new concept only when creation is allowed and the type and class exist
    // (type 2 when none is given).
    const bool puede_crear = crea != 0 && doc.tipos().indice_clase(tipo ? tipo : 2, clase) >= 0;
    if (ides.numero() > 0) {
        std::int32_t elegido = 0;
        const std::int32_t r = dialogo_elige_concepto(dueno, doc, tipo, clase, ides, elegido, puede_crear);
        if (r == CONSEL_ACEPTA)
            return elegido;
        // Only CONSEL_NUEVO goes on to creation; any other result returns 0.
        if (r != CONSEL_NUEVO)
            return 0;
    }
    if (!crea)
        return 0;
    std::string cod = t, res;
    // The combined text splits at its first separator byte: the part before it is the code and the
    // part after it the summary, and without a separator all of it is the code. Other non-code
    // modes take the whole text as summary, and code mode takes it as code.
    if (modo == ELIGE_COMBINADO) {
        const size_t p = t.find('\xB7');
        cod = p == std::string::npos ? t : t.substr(0, p);
        res = p == std::string::npos ? "" : t.substr(p + 1);
    } else if (modo != ELIGE_CODIGO) {
        res = t;
        cod.clear();
    }
    // A summary holding wildcards while wildcards are active is not stored.
    if (f.comodines && tiene_comodin(res))
        res.clear();
    return crea_concepto(doc, tipo, clase, cod, res);
}

int elige_concepto_codigo(venDOC& v, const char* texto, int modo, Clis& ides, int crea,
                          Hventana dueno, bool sin_serie, std::int32_t* creado)
{
    (void)sin_serie;
    if (creado)
        *creado = 0;
    Cpresupuesto& doc = v.documento();
    // The current concept is read before the list is emptied to receive the result.
    const std::int32_t actual = ides.numero() ? *ides.elemento<std::int32_t>(ides.numero() - 1) : 0;
    ides.libera();
    if (!dueno)
        dueno = v.m_hwnd;
    Centrada_codigo s;
    Clis hallados{4};
    if (const int e = busca_concepto_codigo(doc, texto, modo, actual, v.referencias().dueno,
                                            comodines_activos != 0, hallados, s))
        return e;
    // With s.siguiente set, the matches are skipped and the proposed code is created.
    if (!s.siguiente) {
        if (hallados.numero() == 1) {
            (void)ides.agrega(hallados.elemento<std::int32_t>(0));
            return 0;
        }
        if (hallados.numero() > 1) {
            std::int32_t elegido = 0;
            // The dialog title names the type only when the text carried a type prefix.
            const std::int32_t r = dialogo_elige_concepto(dueno, doc, s.con_prefijo ? s.tipo : 0,
                                                          s.clase, hallados, elegido, crea != 0);
            if (r == CONSEL_ACEPTA) {
                (void)ides.agrega(&elegido);
                return 0;
            }
            // CONSEL_NUEVO falls through to creation; any other result reports a cancel.
            if (r != CONSEL_NUEVO)
                return 1;
        } else if (venDOC* p = v.paralela(); p && crea) {
            Clis otros{4};
            Centrada_codigo so;
            if (busca_concepto_codigo(p->documento(), texto, modo, 0, p->referencias().dueno,
                                      comodines_activos != 0, otros, so) == 0 &&
                otros.numero() > 0) {
                const std::int32_t k =
                    del_paralelo(dueno, doc, p->documento(), *otros.elemento<std::int32_t>(0));
                if (k > 0) {
                    (void)ides.agrega(&k);
                    return 0;
                }
                if (k == 0)
                    return 1;
            }
        } else if (v.paralela()) {
            return 0;
        }
    }
    if (!crea)
        return 0;
    // In code mode without a proposal, the typed text is the code, replaced by the code
    // lee_tipo_clase returns in c when it reads the text. Other modes move the code into the
    // summary.
    std::string codigo = s.siguiente ? s.propuesta : std::string(texto ? texto : "");
    std::string resumen = s.resumen_propuesto;
    if (modo != ELIGE_CODIGO) {
        resumen = codigo;
        codigo.clear();
    } else if (!s.siguiente) {
        std::int32_t t = 0, k = 0;
        std::string c;
        if (lee_tipo_clase(codigo.c_str(), t, k, c, &doc.tipos()) == 0)
            codigo = c;
    }
    const std::int32_t k = crea_concepto(doc, s.tipo, s.clase, codigo, resumen);
    if (k <= 0)
        return 0;
    // The window's pending type and class for new concepts; a typed prefix wins over it.
    if (const std::int32_t p = v.tipo_clase(); p > 0 && !s.con_prefijo &&
                                                (p / 100 != s.tipo || p % 100 != s.clase))
        if (const int e = doc.conceptos().cambia_tipo_clase(k, p / 100, p % 100))
            return e;
    (void)ides.agrega(&k);
    // Only crea 3 reports the new id through creado, which was zeroed on entry.
    if (crea == 3 && creado)
        *creado = k;
    return 0;
}
