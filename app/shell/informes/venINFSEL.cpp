/*
 * Lets the user pick one of several report programs and print it with the report's parameters and
 * a few typed variables. venINFSEL lists the candidate files with descriptions from the catalogue
 * index and loads the parameters of the current row. A print button stores the completed prelude,
 * the chosen row and a modal result. elige_e_imprime runs the dialog modally and prints the
 * choice. candidatos_concepto finds the programs for a concept by file prefix, and
 * imprime_concepto and imprime_conceptos build the prelude for one or several concepts before
 * calling it.
 */
#include "app/shell/informes/venINFSEL.h"

#include <QWidget>
#include <algorithm>
#include <filesystem>
#include <system_error>

#include "app/budget/Cpresupuesto.h"
#include "app/db/consultas.h"
#include "app/shell/guiones/servicios.h"
#include "app/shell/informes/catinf.h"
#include "app/shell/informes/venINF.h"
#include "framework/core/Cadena.h"
#include "framework/core/Cdato.h"
#include "framework/core/lengua.h"
#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "framework/core/utf8.h"
#include "framework/sys/caminos.h"
#include "framework/ui/dialogos.h"
#include "framework/ui/impcnf.h"
#include "framework/ui/marco.h"
#include "framework/ui/sisven.h"
#include "framework/ui/venVCAM.h"
#include "platform/ado/Valor.h"

namespace
{

constexpr int32_t LISTA_SEL = 400;
constexpr int32_t LISTA_SEL_PAR = 500;

// Returns everything before the last slash or backslash: "a/b\\c.xjs" gives "a/b", and a bare name
// gives an empty string.
std::string carpeta_de(const std::string& ruta)
{
    const size_t b = ruta.find_last_of("/\\");
    return b == std::string::npos ? std::string() : ruta.substr(0, b);
}

} // namespace

venINFSEL::venINFSEL(const Cimpresion_informes& c, std::vector<std::string> candidatos,
                     std::string preludio)
    : m_c(c), m_candidatos(std::move(candidatos)), m_preludio(std::move(preludio))
{
    // Descriptions from the catalogue's index, else the code.
    std::vector<Centrada_informe> indice;
    // The index is always read from the base folder of the settings, even for candidates that sit
    // in other folders.
    const std::string prg = m_c.carpeta + "/" + INDICE_CATALOGO;
    // An unreadable index leaves no entries, so every description falls back to the code.
    if (lee_indice_informes(prg.c_str(), indice) != 0)
        indice.clear();
    for (size_t i = 0; i < m_candidatos.size(); ++i) {
        // The description starts as the code. The first index entry with the same code and a
        // non-empty description replaces it, translated.
        std::string d = codigo(i);
        for (const Centrada_informe& e : indice)
            if (e.codigo == d && !e.descripcion.empty()) {
                d = traduce_descripcion(e.descripcion);
                break;
            }
        // m_descripciones follows the order of m_candidatos, with one entry per candidate.
        m_descripciones.push_back(d);
    }
}

std::string venINFSEL::codigo(size_t i) const
{
    // Candidates are file paths, and the code is the file name without its extension.
    return nombre_sin_extension(m_candidatos[i]);
}

std::string venINFSEL::carpeta(size_t i) const
{
    const std::string c = carpeta_de(m_candidatos[i]);
    // A candidate given as a bare name belongs to the base folder of the settings.
    return c.empty() ? m_c.carpeta : c;
}

int venINFSEL::abre(Hventana padre)
{
    std::string l = "1 900:TNm\n";
    l += formatea("900 904:TV,'%s'\n", LEN("Selección de informes"));
    l += "904 400:VCAMf,,:::50x,:::14Z\n";
    l += formatea("400  '',3 '%s',-12 '%s',-40\n", LEN("Código"), LEN("Descripción del informe"));
    l += formatea("900 905:TV,'%s'\n", LEN("Parámetros del informe"));
    l += formatea("905 100:S,'%s',,:::50x\n", LEN("Informe"));
    l += "905 500:VCAMf,,:::50x,:::12Z\n";
    l += formatea("500  '%s',-12 '%s',-24 '%s',-10 '%s',-10\n", LEN("Parámetro"),
                  LEN("Descripción"), LEN("Valor"), LEN("Programa"));
    l += formatea("905 S,'%s'\n", LEN("Haga doble click sobre el parámetro para modificarlo"));
    l += formatea("900 906:TV,'%s'\n", LEN("Parámetros temporales"));
    l += formatea("906,TH S,'%s' 210:E,,:::12x S,'%s' 212:E,,:::12x\n", LEN("Código raíz"),
                  LEN("Máscara de códigos"));
    l += formatea("906,TH S,'%s' 220:E,,:::12x S,'%s' 222:E,,:::12x\n", LEN("Fecha Inicial"),
                  LEN("Fecha Final"));
    l += formatea("906,TH S,'%s' 230:E,,:::6x S,'%s' 232:E,,:::10x\n", LEN("Número primera página"),
                  LEN("Páginas a imprimir (n-n)"));
    l += formatea("1,Tl0,,:::1,1:m  1000:B,'%s' B,'%s...' B,'PDF'::'%s' B,'RTF'::'%s' B,'%s' "
                  "1006:B,'%s' B,'%s'\n",
                  LEN("Preliminar"), LEN("Impresora"),
                  LEN("Crea un archivo PDF que permite enviar, visualizar e imprimir el informe"),
                  LEN("Crea un archivo RTF para poder ser usado en cualquier procesador de textos"),
                  LEN("Configura impresora"), LEN("Cancela"), LEN("Ayuda"));
    // On failure no window exists, and elige_e_imprime deletes the dialog and returns -1.
    if (crea_ventana(padre, "Pm4b4", "paninfsel", l.c_str(), 4) != 0)
        return 1;
    pon_texto_ventana_sis(m_hwnd, LEN("Selección de informes"));
    // The number of report rows is set at once; their texts come later through VCAM_CELDA.
    lista_pon_numero(LISTA_SEL, static_cast<int32_t>(m_candidatos.size()), 0, 0);
    carga_parametros();
    muestra();
    // Enlarges the window to 560x400 only when it came out narrower than 480 or lower than 320.
    if (QWidget* w = widget_ventana(m_hwnd); w && (w->width() < 480 || w->height() < 320))
        mueve(w->x(), w->y(), 560, 400, true, true);
    return 0;
}

int32_t venINFSEL::actual()
{
    const int32_t f = lista_actual(LISTA_SEL);
    // Returns -1 when there is no current row or the row is past the candidates.
    return f >= 0 && static_cast<size_t>(f) < m_candidatos.size() ? f : -1;
}

void venINFSEL::carga_parametros()
{
    const int32_t i = actual();
    // No current row and a failed load both leave an empty parameter set, so the previous report's
    // parameters never stay on show. No error is shown here.
    if (i < 0 || m_parametros.carga(carpeta(static_cast<size_t>(i)).c_str(),
                                    codigo(static_cast<size_t>(i)).c_str()) != 0)
        (void)m_parametros.carga("", "");
    if (!m_hwnd)
        return;
    pon_texto_id(100, formatea("%s: %s", LEN("Informe"),
                               i < 0 ? "" : m_descripciones[static_cast<size_t>(i)].c_str()));
    lista_pon_numero(LISTA_SEL_PAR, static_cast<int32_t>(m_parametros.lista().size()), 0, 0);
    repinta_hijo(LISTA_SEL_PAR, 1);
}

std::string venINFSEL::preludio(int destino)
{
    // destino is 0 for the preview, or 1, 2 or 4 from the print buttons. variables_tecleadas reads
    // what was typed in this window, and that goes in together with the caller's prelude.
    return preludio_seleccion(destino, variables_tecleadas(*this), m_preludio);
}

std::intptr_t venINFSEL::mensaje(Cmensaje& m)
{
    if ((m.id == LISTA_SEL || m.id == LISTA_SEL_PAR) && m.mensaje == WM_COMMAND) {
        const int codigo_n = palabra_alta(m.wparam);
        if (codigo_n == VCAM_CELDA) {
            Ccelda& c = *reinterpret_cast<Ccelda*>(m.lparam);
            // Report list: column 1 stays blank, column 2 holds the code and column 3 the
            // description.
            if (m.id == LISTA_SEL) {
                if (c.fila < 0 || static_cast<size_t>(c.fila) >= m_candidatos.size())
                    return 1;
                const size_t f = static_cast<size_t>(c.fila);
                if (c.clave - LISTA_SEL == 2)
                    c.valor.pon_texto(codigo(f).c_str());
                else if (c.clave - LISTA_SEL == 3)
                    c.valor.pon_texto(m_descripciones[f].c_str());
                return 0;
            }
            if (c.fila < 0 || static_cast<size_t>(c.fila) >= m_parametros.lista().size())
                return 1;
            const Cparametro_informe& p = m_parametros.lista()[static_cast<size_t>(c.fila)];
            const std::string valor = Cparametros_informe::muestra(p);
            // Parameter columns are the same as in venINFPAR: name, description, shown value and
            // program. There is no separate colour for included programs here.
            const char* t[] = {p.nombre.c_str(), p.descripcion.c_str(), valor.c_str(),
                               p.programa.c_str()};
            const int32_t k = c.clave - LISTA_SEL_PAR;
            if (k >= 1 && k <= 4)
                c.valor.pon_texto(t[k - 1]);
            return 0;
        }
        if (codigo_n == VCAM_CAMBIO) {
            const auto& c = *reinterpret_cast<Ccambio_celda*>(m.lparam);
            // Moving to another report row reloads the parameter list.
            if (m.id == LISTA_SEL && c.columna == VCAM_FILA)
                carga_parametros();
            if (m.id == LISTA_SEL && c.columna == VCAM_ACTIVA) {
                // Activating a report row acts like the Preliminar button: this same handler runs
                // again with a built order 1000.
                Cmensaje o(m_hwnd, WM_ORDEN, 1000, 0, 1000);
                return mensaje(o);
            }
            // A parameter double click follows venINFPAR::edita: yes/no values toggle, other types
            // ask with the shown value as the starting text, and a cancel returns without any
            // change.
            if (m.id == LISTA_SEL_PAR && c.columna == VCAM_ACTIVA && c.fila >= 0 &&
                static_cast<size_t>(c.fila) < m_parametros.lista().size()) {
                const Cparametro_informe& p = m_parametros.lista()[static_cast<size_t>(c.fila)];
                std::string nuevo;
                if (p.tipo == PARAMETRO_SINO)
                    nuevo = Cparametros_informe::muestra(p) == LEN("Si") ? "0" : "1";
                else {
                    char entrada[256];
                    std::snprintf(entrada, sizeof entrada, "%s",
                                  Cparametros_informe::muestra(p).c_str());
                    if (pregunta_texto(m_hwnd, LEN("Cambiar parámetro"), p.descripcion.c_str(),
                                       entrada) != 0)
                        return 0;
                    nuevo = Cparametros_informe::escribe(p, entrada);
                }
                // A failed change is shown in a dialog, and the list is repainted either way.
                if (m_parametros.cambia(static_cast<size_t>(c.fila), nuevo) != 0)
                    (void)dialogo_error_cad(Cadena(ultimo_error));
                repinta_hijo(LISTA_SEL_PAR, 1);
                return 0;
            }
            return 1;
        }
        return 1;
    }
    if (m.mensaje == WM_ORDEN && (m.id == 220 || m.id == 222)) {
        // Fields 220 and 222, the start and end dates, are handled by escribe_periodo.
        escribe_periodo(*this, m.id);
        return 0;
    }
    if (m.mensaje != WM_ORDEN)
        return 1;
    switch (m.id) {
    case 1000: {
        // The preview prints at once and the dialog stays.
        const int32_t i = actual();
        if (i < 0)
            return 0;
        Cimpresion_informes c = m_c;
        // Prints with a copy of the settings pointed at the candidate's own folder, so m_c stays
        // unchanged for later prints.
        c.carpeta = carpeta(static_cast<size_t>(i));
        if (imprime_informes(c, {codigo(static_cast<size_t>(i))}, preludio(0)) != 0)
            (void)dialogo_error_cad(Cadena(ultimo_error));
        return 0;
    }
    case 1001:
    case 1002:
    case 1003: {
        // Buttons 1001, 1002 and 1003 map to destinations 1, 2 and 4. For example, 1002 stores
        // preludio(2) and sets resultado_modal to 2.
        static constexpr int DESTINOS_SEL[] = {1, 2, 4};
        m_preludio_final = preludio(DESTINOS_SEL[m.id - 1001]);
        // resultado_modal is the value bucle_modal in elige_e_imprime watches; that function then
        // reads m_elegido and m_preludio_final.
        m_elegido = actual();
        resultado_modal = m.id - 1000;
        return 0;
    }
    case 1004:
        if (configura_impresion(nullptr, LEN("Configuración impresora"), "cubrel/impcnf.htm",
                                nullptr) != 0)
            (void)dialogo_error_cad(Cadena(ultimo_error));
        return 0;
    case 1006:
        // 6 is outside 1 to 3, so elige_e_imprime prints nothing.
        resultado_modal = 6;
        return 0;
    default:
        return 1;
    }
}

int elige_e_imprime(const Cimpresion_informes& c, Hventana padre,
                    const std::vector<std::string>& candidatos, const std::string& preludio)
{
    // With no candidates there is no dialog and no printing, and the result is 0.
    if (candidatos.empty())
        return 0;
    // resultado_modal is shared. Its earlier value is put back before returning, so a modal loop
    // around this call keeps its own state.
    const int32_t guardado = resultado_modal;
    auto* d = new venINFSEL(c, candidatos, preludio);
    if (d->abre(padre) != 0) {
        delete d;
        return -1;
    }
    const Hventana h = d->m_hwnd;
    // MODAL_PENDIENTE marks that no button has answered yet.
    resultado_modal = MODAL_PENDIENTE;
    const int32_t r = bucle_modal(resultado_modal, h, false);
    std::string final_preludio = preludio, cod, carpeta;
    // The window may already be gone after the loop. In that case cod stays empty and nothing
    // prints.
    if (es_ventana(h)) {
        // A printing button completed the prelude; an answer of the script did not press
        // one, so the prelude is completed here as the button would.
        static constexpr int DESTINOS_FIN[] = {1, 2, 4};
        if (r >= 1 && r <= 3)
            final_preludio =
                d->m_elegido >= 0 ? d->m_preludio_final : d->preludio(DESTINOS_FIN[r - 1]);
        // When no print button was pressed, the row that is current at the end is used.
        const int32_t elegido = d->m_elegido >= 0 ? d->m_elegido : d->actual();
        if (elegido >= 0) {
            cod = d->codigo(static_cast<size_t>(elegido));
            carpeta = d->carpeta(static_cast<size_t>(elegido));
        }
        envia_mensaje(h, WM_CLOSE, 0, 0);
    }
    resultado_modal = guardado;
    // Printing happens only for results 1 to 3 with a chosen code. Cancel (6), a negative loop
    // result or no row all return 0.
    if (r < 0 || r > 3 || cod.empty())
        return 0;
    Cimpresion_informes x = c;
    x.carpeta = carpeta;
    // Prints the one chosen report, using the folder of the chosen candidate.
    return imprime_informes(x, {cod}, final_preludio);
}

namespace
{

std::string mayus_sel(std::string t)
{
    // Uppercases byte by byte through unsigned char, so bytes above 127 never reach toupper as
    // negative values.
    for (char& c : t)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return t;
}

// The files "<prefijo>*.xjs" of the folder, in name order (letter case ignored).
std::vector<std::string> archivos_patron(const std::string& carpeta, const std::string& prefijo)
{
    std::vector<std::string> r;
    // Because of the error code, a missing or unreadable folder gives an empty list instead of
    // throwing.
    std::error_code e;
    const std::string p = mayus_sel(prefijo);
    for (const auto& f : std::filesystem::directory_iterator(a_utf8(carpeta), e)) {
        const std::string n = de_utf8(f.path().filename().string());
        const std::string m = mayus_sel(n);
        // Example: prefix "con1" matches "CON1listado.xjs" and "con1.xjs", but not "con1" alone or
        // "con10.txt".
        if (m.size() > 4 && m.rfind(p, 0) == 0 && m.substr(m.size() - 4) == ".XJS")
            r.push_back(carpeta + "/" + n);
    }
    // Sorted on the uppercased full path, so the order ignores letter case.
    std::sort(r.begin(), r.end(), [](const std::string& a, const std::string& b) {
        return mayus_sel(a) < mayus_sel(b);
    });
    return r;
}

// Holds the con columns needed to choose programs and build the prelude: tip, cla, res, tex and
// cab.
struct Cconcepto_sel {
    int32_t tipo = 0, clase = 0;
    std::string resumen, texto, cab;
};

bool lee_concepto_sel(Cpresupuesto& doc, int32_t ide, Cconcepto_sel& c)
{
    const ado::Valor p[] = {ado::Valor(static_cast<int>(ide))};
    Clis tipo(4);
    // A failed query, or no row for ide, means there is no concept, and the function returns
    // false.
    if (consulta_enteros("select tip from con where ide=?", doc, tipo, p) != 0 ||
        tipo.numero() == 0)
        return false;
    c.tipo = *static_cast<const int32_t*>(tipo.elemento(0));
    Clis clase(4);
    // The class is optional; a failed query leaves it at 0.
    if (consulta_enteros("select cla from con where ide=?", doc, clase, p) == 0 &&
        clase.numero() > 0)
        c.clase = *static_cast<const int32_t*>(clase.elemento(0));
    for (auto [campo, destino] :
         {std::pair{"res", &c.resumen}, std::pair{"tex", &c.texto}, std::pair{"cab", &c.cab}}) {
        Csilencio s; // a project without the column has no value for it
        // A null text from the query is stored as an empty string.
        const Cdato& v = consulta_valor(doc, formatea("select %s from con where ide=?", campo), p);
        *destino = v.texto() ? v.texto() : "";
    }
    return true;
}

std::string literal_sel(const std::string& t)
{
    // Turns the text into a script literal for the prelude variables.
    return Cdato::Cdato_texto(t.c_str()).literal_script();
}

} // namespace

std::vector<std::string> candidatos_concepto(const std::string& carpeta, Cpresupuesto& doc,
                                             int32_t tipo, int32_t clase, bool varios,
                                             const char* patron)
{
    std::vector<std::string> prefijos;
    // The order of prefixes decides the order of files: the explicit pattern first, then the code
    // for type and class, then the type's code, then "con".
    if (patron && *patron)
        prefijos.push_back(patron);
    if (clase != 0)
        if (const char* c = doc.tipos().codigo(tipo, clase, false))
            prefijos.push_back(c);
    if (const char* c = doc.tipos().codigo(tipo, 0, false))
        prefijos.push_back(c);
    prefijos.push_back("con");
    std::vector<std::string> r;
    // Each prefix gets "2" for several concepts or "1" for one. For example, prefixes "PR" and
    // "con" with varios give "PR2*.xjs" and then "con2*.xjs". A file matched by two prefixes
    // appears once, at its first place.
    for (const std::string& p : prefijos)
        for (std::string& f : archivos_patron(carpeta, p + (varios ? "2" : "1")))
            if (std::find(r.begin(), r.end(), f) == r.end())
                r.push_back(std::move(f));
    return r;
}

int imprime_conceptos(const Cimpresion_informes& c, Cpresupuesto& doc, Hventana padre,
                      const std::vector<int32_t>& ides, const std::string& preludio,
                      const char* patron)
{
    Cconcepto_sel primero;
    // The first concept decides the type, class and candidates for all of them. An unreadable
    // first concept, or type 0, prints nothing.
    if (ides.empty() || !lee_concepto_sel(doc, ides[0], primero) || primero.tipo == 0)
        return 0;
    const std::vector<std::string> cand =
        candidatos_concepto(c.carpeta, doc, primero.tipo, primero.clase, true, patron);
    // Example: ides {3, 7} add "\r\nvar actuales=[3,7];" after the caller's prelude.
    std::string p = preludio + "\r\nvar actuales=[";
    for (size_t i = 0; i < ides.size(); ++i)
        p += (i ? "," : "") + std::to_string(ides[i]);
    p += "];";
    // A subtitulo from the caller wins. Otherwise the summary of the first concept's type and
    // class is used.
    if (preludio.find("subtitulo=") == std::string::npos)
        p += "\r\nvar subtitulo=" +
             literal_sel(doc.tipos().resumen(primero.tipo, primero.clase, false)) + ";";
    return elige_e_imprime(c, padre, cand, p);
}

int imprime_concepto(const Cimpresion_informes& c, Cpresupuesto& doc, Hventana padre, int32_t ide,
                     const std::string& preludio, const char* patron)
{
    Cconcepto_sel k;
    if (!lee_concepto_sel(doc, ide, k) || k.tipo == 0)
        return 0;
    if (k.tipo == 1 && k.clase == 1) {
        // A query concept: the concepts its text selects. The text comes with the project
        // (an import can bring it), so only one read-only query runs.
        std::string sql = k.texto;
        // Double quotes become single quotes before the read-only check and the run.
        std::replace(sql.begin(), sql.end(), '"', '\'');
        // A text that fails the check returns -1 without running anything.
        if (valida_consulta_lectura(sql.c_str()) != 0)
            return -1;
        Clis l(4);
        if (consulta_enteros(sql.c_str(), doc, l) != 0)
            return -1;
        std::vector<int32_t> ides;
        for (int32_t i = 0; i < l.numero(); ++i)
            ides.push_back(*static_cast<const int32_t*>(l.elemento(i)));
        // The concept's cab value is passed as the file pattern for the selected concepts.
        return imprime_conceptos(c, doc, padre, ides, preludio, k.cab.c_str());
    }
    const std::vector<std::string> cand =
        candidatos_concepto(c.carpeta, doc, k.tipo, k.clase, false, patron);
    // For a single concept, actual holds its ide, titulo holds the type summary and subtitulo the
    // concept's own summary. Unlike imprime_conceptos, both are added even when the caller's
    // prelude already has them.
    std::string p = preludio + formatea("\r\nvar actual=%d;", ide);
    p += "\r\nvar titulo=" + literal_sel(doc.tipos().resumen(k.tipo, k.clase, false)) + ";";
    p += "\r\nvar subtitulo=" + literal_sel(k.resumen) + ";";
    return elige_e_imprime(c, padre, cand, p);
}
