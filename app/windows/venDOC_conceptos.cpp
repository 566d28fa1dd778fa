// The document window's navigation commands and its concept operations: page buttons, up,
// down, parents, the quick search, and merge, substitute, duplicate, recode, unhook or
// delete, change of type or class, automatic organisation and ordering, each asked in the
// user's words and done by the headless operations.
#include <cstring>
#include <string>
#include <vector>

#include "app/budget/Cpresupuesto.h"
#include "app/db/Creferencias.h"
#include "app/db/consultas.h"
#include "app/navigation/operaciones.h"
#include "app/navigation/organiza.h"
#include "app/windows/docpeq.h"
#include "app/windows/seltip.h"
#include "app/windows/venDOC.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/ui/dialogos.h"
#include "framework/ui/venVCAM.h"
#include "platform/ado/Valor.h"

namespace
{

const char* const REFUSAL_EDICION = "La base de datos no está en edición";

// The organisation mask, kept for later organisations while the program runs.
std::string& mascara_organizacion()
{
    static std::string m;
    return m;
}

} // namespace

// Dispatches one command id and returns 1 for nearly every id, handled or ignored; the exceptions
// are the path-button ranges, which return whatever orden_boton_camino returns, and the delete
// command, which returns 0 when nothing is selected.
int venDOC::orden_navegacion(std::int32_t id)
{
    Cpresupuesto& doc = *m_documento;
    Creferencias& r = *m_referencias;
    // These ranges go to orden_boton_camino before the open-document check, so they are answered
    // even when the document is not open; 450–459 and 550–559 are the two buttons of each of the
    // ten path slots laid out in lineas_disposicion.
    if ((id >= 450 && id <= 459) || (id >= 550 && id <= 559) || (id >= 2000 && id <= 2099))
        return orden_boton_camino(id);
    if (!doc.abierto)
        return 1;
    // The selected positions (the current row when none is selected).
    std::vector<std::int32_t> posiciones;
    // The grid is child 500; if it is missing, is not a venVCAM or has no selection, the list
    // stays empty here.
    auto* rejilla = dynamic_cast<venVCAM*>(busca_id(500));
    if (const Clis* s = rejilla ? rejilla->seleccion() : nullptr)
        for (int i = 0; i < s->numero(); ++i)
            posiciones.push_back(*s->elemento<std::int32_t>(i));
    // The current row is used only when nothing is selected and the grid has a current row
    // (lista_actual returns a value of 0 or more).
    if (posiciones.empty() && lista_actual(500) >= 0)
        posiciones.push_back(lista_actual(500));
    // Maps a grid position to its concept through the references; the commands below treat any
    // value of 0 or less as a row without a concept.
    const auto concepto = [&](std::int32_t p) { return r.concepto(p); };
    const auto codigo = [&](std::int32_t c) {
        const char* k = doc.conceptos().texto_clave1(c);
        return std::string(k ? k : "");
    };
    // Posts the refusal and shows it; the comma expression yields 1, so each edit command can
    // simply return this call.
    const auto refusa_edicion = [&]() {
        (void)error_pon(LEN(REFUSAL_EDICION));
        return muestra_error(1), 1;
    };
    switch (id) {
    case 204:
        (void)busqueda_rapida();
        return 1;
    case 1000:
    case 1001:
        if (es_siguiente(id))
            (void)hermano_siguiente(true);
        else
            (void)hermano_anterior(true);
        return 1;
    case 1002:
        (void)sube(true);
        return 1;
    case 1003:
        entra_fila(true);
        return 1;
    case 1006:
    case 9850:
        // The references' current position is set from the grid first, so the uses view starts
        // from the row the user is on.
        r.actual = lista_actual(500);
        entra_usos();
        return 1;
    case 9150:
    case 9816: {
        if (!doc.modo_edicion)
            return refusa_edicion();
        // Exactly two positions are needed, and their selection order matters: the first selected
        // is the origin and the second the destination.
        if (posiciones.size() != 2) {
            (void)dialogo_error("%s", LEN("Esta función necesita tener dos conceptos "
                                          "seleccionados,\norigen y destino (seleccionados en ese "
                                          "orden)"));
            return 1;
        }
        const std::int32_t o = concepto(posiciones[0]), d = concepto(posiciones[1]);
        if (o <= 0 || d <= 0)
            return 1;
        const bool funde = id == 9150;
        if (o == d) {
            (void)dialogo_error("%s", funde ? LEN("No se puede fusionar el mismo concepto")
                                            : LEN("No se puede sustituir el mismo concepto"));
            return 1;
        }
        // Merge and substitute are refused across concept types, after the same-concept check.
        if (doc.conceptos().tip(o) != doc.conceptos().tip(d)) {
            (void)dialogo_error("%s", LEN("Los conceptos seleccionados deben ser del mismo tipo"));
            return 1;
        }
        const std::string texto =
            funde ? formatea("%s (%s)\n%s (%s)", LEN("Borra el concepto"), codigo(o).c_str(),
                             LEN("Trasladando todas sus referencias a"), codigo(d).c_str())
                  : formatea("%s\n(%s > %s)", LEN("Trasladando las referencias superiores"),
                             codigo(o).c_str(), codigo(d).c_str());
        // Only the first button ("#PS") proceeds; any other answer, including closing the dialog,
        // cancels.
        if (::pregunta(m_hwnd, funde ? LEN("Funde dos conceptos") : LEN("Sustituir concepto"),
                     texto.c_str(), "#PS", "#PN") != 0)
            return 1;
        // A nonzero result from muestra_error ends the command early; only a successful merge
        // refreshes the view, and a substitution does not refresh here.
        if (muestra_error(funde ? funde_conceptos(doc, o, d) : sustituye_concepto(doc, o, d)))
            return 1;
        if (funde)
            actualiza(3);
        return 1;
    }
    case 9815: {
        if (!doc.modo_edicion)
            return refusa_edicion();
        const std::int32_t c = concepto(lista_actual(500));
        if (c <= 0) {
            (void)dialogo_error("%s", LEN("No hay concepto seleccionado"));
            return 1;
        }
        // The prompt is filled with the current code for the user to edit; snprintf cuts longer
        // codes to 255 characters.
        char nuevo[256] = {};
        std::snprintf(nuevo, sizeof nuevo, "%s", codigo(c).c_str());
        if (::pregunta_texto(m_hwnd, LEN("Duplicar concepto"),
                           LEN("Introduzca el código para el nuevo concepto"), nuevo) != 0)
            return 1;
        // When the list shows an owner's children, the copy is placed under that owner (r.dueno)
        // and the view is fully refreshed; otherwise no owner is passed and the view is refreshed
        // with level 0.
        const bool descompuesta = r.modo == Creferencias::HIJOS_ORDEN || r.modo == Creferencias::HIJOS;
        // A result of 0 or less means the copy failed, and the pending error is shown.
        if (duplica_concepto(doc, c, nuevo, descompuesta ? r.dueno : 0) <= 0)
            return muestra_error(1), 1;
        actualiza(descompuesta ? 3 : 0);
        return 1;
    }
    case 9814: {
        if (!doc.modo_edicion)
            return refusa_edicion();
        const std::int32_t c = concepto(lista_actual(500));
        if (c <= 0)
            return 1;
        char respuesta[256] = {};
        std::snprintf(respuesta, sizeof respuesta, "%s", codigo(c).c_str());
        // The buffer starts with the current code, so a user who types only the new code renames
        // this concept; recodifica reads the answer in the "[old] new" form the prompt describes.
        if (pregunta_texto(
                m_hwnd, LEN("Cambio de código"),
                LEN("Cambia el código del concepto código_antiguo a código_nuevo\nEl código "
                    "antiguo debe existir y el código nuevo no.\nSe admiten máscaras (*?) para "
                    "cambiar grupos de códigos (del mismo tipo y clase),\nen este caso las "
                    "máscaras de ámbos códigos debe ser compatible.\nSi no se introduce "
                    "codigo_antiguo se usa el actual.\n¿[Código_antiguo] Código_nuevo?"),
                respuesta) != 0)
            return 1;
        (void)muestra_error(recodifica(doc, c, respuesta));
        // The view is refreshed even when recodifica reported an error.
        actualiza(3);
        return 1;
    }
    case 9830: {
        if (!doc.modo_edicion)
            return refusa_edicion();
        if (posiciones.empty())
            return 0;
        // Views whose mode is at or before PADRES_2 in the enumeration show relations, so the user
        // can unhook rows there as well as delete them; in other views, several rows can only be
        // deleted.
        const bool relaciones = r.modo <= Creferencias::PADRES_2;
        const std::int32_t actual = lista_actual(500);
        if (posiciones.size() == 1) {
            const std::int32_t p = posiciones[0];
            // l is the relation line id of the row; a value of 0 or less means the row is not a
            // line of a relation, so only deletion is offered.
            const std::int32_t c = concepto(p), l = r.ide(p);
            // A row with no concept is only removed from the list entries, without asking
            // anything.
            if (c <= 0) {
                (void)r.entradas.elimina(p, 1);
                actualiza(3);
                return 1;
            }
            const char* res = doc.conceptos().res(c);
            int e = 0;
            if (l > 0) {
                // The advice depends on whether this relation is the concept's only use, so the
                // user knows what deletion removes elsewhere.
                const char* consejo =
                    usos_concepto(doc, c) == 1
                        ? LEN("¿Quiere descolgar o eliminar el concepto seleccionado?\n(El "
                              "concepto únicamente se utiliza en esta relación)")
                        : LEN("¿Quiere descolgar o eliminar concepto seleccionado?\n\nCONSEJO: "
                              "Utilice el botón de \"Padres\" para localizar todos\nlos conceptos "
                              "en los que aparece antes de eliminar");
                // Button 0 unhooks the line and keeps the concept, button 1 deletes the concept
                // itself, and any other answer cancels.
                const int b =
                    ::pregunta(m_hwnd, LEN("Descolgar o eliminar concepto"),
                             formatea("(%s)\n\n%s", codigo(c).c_str(), consejo), LEN("Descolgar"),
                             LEN("Eliminar"), "#PCA", nullptr, "cubrel/diaconbor.htm");
                (void)res;
                if (b == 0)
                    e = descuelga_lineas(doc, {l});
                else if (b == 1)
                    e = elimina_conceptos(doc, {c});
                else
                    return 1;
            } else {
                if (::pregunta(m_hwnd, LEN("Eliminar concepto"),
                             formatea("%s\n(%s %s)", LEN("¿Quiere eliminar el concepto seleccionado?"),
                                      codigo(c).c_str(), res ? res : ""),
                             "#PS", "#PN", nullptr, nullptr, "cubrel/diaconbor.htm") != 0)
                    return 1;
                e = elimina_conceptos(doc, {c});
            }
            (void)muestra_error(e);
            actualiza(3);
            (void)lista_pon_actual(500, std::min(actual, lista_numero(500) - 1));
            return 1;
        }
        // The last selected position moves up by one for each other selected row above it; for
        // example, with positions {2, 5, 7}, two rows lie above 7, so the cursor lands on 5 once
        // they are gone.
        std::int32_t nueva = posiciones.back();
        for (size_t i = 0; i + 1 < posiciones.size(); ++i)
            if (posiciones[i] < posiciones.back())
                --nueva;
        // Outside relation views there is no choice, and b stays 1, meaning delete.
        int b = 1;
        if (!relaciones) {
            if (::pregunta(m_hwnd, LEN("Eliminar conceptos"),
                         formatea("%s (%d)", LEN("¿Quiere eliminar los conceptos seleccionados?"),
                                  static_cast<int>(posiciones.size())),
                         "#PS", "#PN") != 0)
                return 1;
        } else {
            b = ::pregunta(
                m_hwnd, LEN("¿Descolgar o eliminar conceptos?"),
                formatea("%s (%d)?\n\n%s", LEN("¿Quiere descolgar o eliminar los conceptos seleccionados"),
                         static_cast<int>(posiciones.size()),
                         LEN("DESCOLGAR: Se suprimen de la relación actual sin eliminar el "
                             "concepto\n(No se eliminan y se pueden localizar en conceptos "
                             "descolgados)\n\nELIMINAR: Se descuelgan y se eliminan del fichero")),
                LEN("Descolgar"), LEN("Eliminar"), "#PCA");
            if (b != 0 && b != 1)
                return 1;
        }
        std::vector<std::int32_t> ides;
        for (std::int32_t p : posiciones) {
            // Unhooking needs line ids and deleting needs concept ids; positions with no value
            // above 0 are skipped.
            const std::int32_t v = b == 0 ? r.ide(p) : concepto(p);
            if (v > 0)
                ides.push_back(v);
        }
        (void)muestra_error(b == 0 ? descuelga_lineas(doc, ides) : elimina_conceptos(doc, ides));
        actualiza(3);
        (void)lista_pon_actual(500, std::max(0, nueva));
        return 1;
    }
    case 9811: {
        if (!doc.modo_edicion)
            return refusa_edicion();
        std::vector<std::int32_t> ides;
        for (std::int32_t p : posiciones)
            if (concepto(p) > 0)
                ides.push_back(concepto(p));
        if (ides.empty())
            return 1;
        // The type dialog starts from the type and class of the last selected concept; a nonzero
        // result from the dialog cancels the change.
        std::int32_t tipo = doc.conceptos().tip(ides.back()), clase = doc.conceptos().cla(ides.back());
        if (selecciona_tipo(tipo, clase, m_hwnd, doc, false) != 0)
            return 1;
        if (::pregunta(m_hwnd, LEN("Cambiar de tipo o clase"),
                     formatea("%s\n(%s)",
                              LEN("Al cambiar de tipo o clase se eliminarán las propiedades o "
                                  "extensiones actuales\n¿Desea realizar el cambio de tipo o "
                                  "clase?"),
                              doc.tipos().resumen(tipo, clase, true)),
                     "#PS", "#PN", nullptr, nullptr, "cubrel/diaseltip.htm") != 0)
            return 1;
        (void)muestra_error(aplica_tipo_clase(doc, ides, tipo, clase, &m_tipo_clase));
        actualiza(2);
        return 1;
    }
    case 9390: {
        if (!doc.modo_edicion)
            return refusa_edicion();
        char mascara[256] = {};
        // The prompt starts from the mask of the last organisation, which is empty the first time.
        std::snprintf(mascara, sizeof mascara, "%s", mascara_organizacion().c_str());
        const int b = ::pregunta_texto(m_hwnd, LEN("Monta organización automática"),
                                     LEN("Mascara para estructurar\nTambién puede ordenar "
                                         "alfabéticamente\nlos conceptos dentro de la estructura "
                                         "final"),
                                     mascara, LEN("Organiza"), LEN("Organiza y Ordena"), "#PCA");
        // Button 0 only organises, button 1 organises and then sorts; any other answer cancels
        // before the mask is stored.
        if (b != 0 && b != 1)
            return 1;
        mascara_organizacion() = mascara;
        // If a paired window exists, its document is passed along to the organisation.
        Cpresupuesto* otro = m_paralela ? m_paralela->m_documento : nullptr;
        if (muestra_error(organiza_por_mascara(doc, mascara, nullptr, otro)) == 0) {
            // The path is reset and the sort is run only after the organisation succeeds; the view
            // is refreshed in either case.
            pon_camino(".");
            if (b == 1)
                (void)muestra_error(ordena_estructura(doc));
        }
        actualiza(3);
        return 1;
    }
    case 9392:
        if (::pregunta(m_hwnd, LEN("Ordenar conceptos"),
                     LEN("Ordenación alfabética de conceptos en nivel actual"), "#PS", "#PN") != 0)
            return 1;
        (void)muestra_error(ordena_por_codigo(doc, r.dueno));
        actualiza(3);
        return 1;
    default:
        return 1;
    }
}
