/*
 * Runs the modal dialog that picks the template for a new project file, and the "new file" command
 * that asks for the file name first. elige_plantilla builds the dialog over the caller's buffer
 * and a local result. With a person answering, it runs a nested modal loop until accept or cancel
 * sets resultado_modal. Otherwise it takes a row or template name from the scripted answers,
 * accepts it and closes the dialog. acepta copies the chosen name into the buffer, remembers it
 * and sets the result to 0; every other path leaves it at 1.
 */
#include "app/windows/venPLA.h"

#include <cstdio>
#include <string>

#include "app/db/Cdocumento.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "framework/sys/caminos.h"
#include "framework/sys/programa.h"
#include "framework/ui/ayuda.h"
#include "framework/ui/bomba.h"
#include "framework/ui/diacom.h"
#include "framework/ui/marco.h"
#include "framework/ui/persona_ui.h"
#include "framework/ui/sisven.h"

namespace
{

// Second display attribute of the template list.
constexpr std::int32_t ATRIBUTO_LISTA_PLA = 8388608; // 0x800000

// Byte size of the caller's template buffer that acepta writes into, terminator included. Callers
// must supply at least this many bytes.
constexpr std::int32_t LARGO_SALIDA_PLA = 256;

// Only ASCII letters are lowered; every other byte is kept as it is.
std::string minusculas_pla(std::string t)
{
    for (char& c : t)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return t;
}

// A name as the script may give it: without the folder and the extension, in lower case.
std::string clave_pla(const char* texto)
{
    std::string t = minusculas_pla(texto ? texto : "");
    // Both separators count, so "C:\plant\Obra.QUB" becomes "obra". A name that is exactly ".qub"
    // keeps its extension.
    const size_t barra = t.find_last_of("/\\");
    if (barra != std::string::npos)
        t.erase(0, barra + 1);
    if (t.size() > 4 && t.compare(t.size() - 4, 4, ".qub") == 0)
        t.resize(t.size() - 4);
    return t;
}

} // namespace

// The result starts at 1, so closing without accepting reports a cancel.
venPLA::venPLA(Cventana* dueno, char* salida, std::int32_t& resultado)
    : m_dueno(dueno), m_salida(salida), m_resultado(resultado)
{
    m_resultado = 1;
}

venPLA::~venPLA() = default;

// Fills list 200 with the templates and starts on the one plantilla_inicial picks.
int venPLA::crea(const char* archivo)
{
    const std::string lineas =
        formatea("1  100:Sl2,'%s :',,:m\n"
                 "1  110:Sl0c1,,,:2m\n"
                 "1  SH\n"
                 "1  120:Sl1,'%s',,:2m\n"
                 "1  200:CLv1l2,,,:m\n"
                 "1,Tl0,,,:2m  1000:PAC PCA PA\n",
                 LEN("Seleccione una plantilla para crear el nuevo archivo"),
                 LEN("El nuevo presupuesto se creará a partir de la plantilla elegida"));
    if (crea_ventana(m_dueno ? m_dueno->m_hwnd : nullptr, "Ob1", "diaplantilla", lineas.c_str(),
                     4) != 0)
        return 1;
    pon_texto_ventana_sis(m_hwnd, LEN("Creación de nuevo archivo"));
    (void)pon_texto_id(110, archivo ? archivo : "");
    (void)pon_estilo2_hijo(200, ATRIBUTO_LISTA_PLA);
    (void)lista_plantillas(m_plantillas);
    (void)lista_pon_textos(200, m_plantillas, plantilla_inicial(m_plantillas));
    return 0;
}

void venPLA::acepta(std::int32_t fila)
{
    // A row out of range, such as -1 from an empty list, writes an empty name and still counts as
    // accepted.
    const char* t = fila >= 0 && fila < m_plantillas.numero() ? m_plantillas.texto(fila) : "";
    std::snprintf(m_salida, LARGO_SALIDA_PLA, "%s", t);
    recuerda_plantilla(m_salida);
    m_resultado = 0;
}

// A given name takes precedence over the row and is matched through clave_pla. An unmatched name
// gives -1 even when the row would be valid.
std::int32_t venPLA::fila_respuesta(std::int32_t valor, const char* texto) const
{
    if (texto && *texto) {
        const std::string buscada = clave_pla(texto);
        for (int i = 0; i < m_plantillas.numero(); ++i)
            if (clave_pla(m_plantillas.texto(i)) == buscada)
                return i;
        return -1;
    }
    return valor >= 0 && valor < m_plantillas.numero() ? valor : -1;
}

int venPLA::comando(std::int32_t id)
{
    switch (id) {
    // Accepts the current row and ends the modal loop with 0. 1001 cancels with 1.
    case 1000:
        acepta(lista_actual(200));
        resultado_modal = 0;
        return 0;
    case 1001:
        m_resultado = 1;
        resultado_modal = 1;
        return 0;
    case 1002:
        muestra_ayuda("sintema.htm");
        return 0;
    default:
        return 1;
    }
}

std::intptr_t venPLA::mensaje(Cmensaje& m)
{
    if (m.mensaje == WM_ORDEN && (m.id == 1000 || m.id == 1001 || m.id == 1002))
        return comando(m.id);
    return 1;
}

std::int32_t elige_plantilla(Cventana* dueno, const char* archivo, char* plantilla)
{
    std::int32_t resultado = 1;
    auto* d = new venPLA(dueno, plantilla, resultado); // the window deletes it when it closes
    if (d->crea(archivo) != 0) {
        delete d;
        return 1;
    }
    d->muestra();
    if (modo_respuestas() != Cmodo_respuestas::persona) {
        // Without a person the script names the template (or its row); anything else cancels.
        Cpregunta p;
        p.ventana = "diaplantilla";
        const std::string titulo = texto_ventana(d->m_hwnd);
        p.titulo = titulo.c_str();
        // Negative answers, including the default RESPUESTA_CERRADA if it is negative, accept
        // nothing and leave the result at 1.
        std::int32_t valor = RESPUESTA_CERRADA;
        std::string texto;
        if (persona().responde(p, valor, &texto)) {
            const std::int32_t fila = valor < 0 ? -1 : d->fila_respuesta(valor, texto.c_str());
            if (fila >= 0)
                d->acepta(fila);
            else if (valor == 0 && texto.empty() && d->plantillas().numero() == 0)
                d->acepta(-1); // accepting an empty list, as the button does
        }
        // Closing deletes the dialog. resultado is a local of this function, so it can still be
        // read afterwards.
        envia_mensaje(d->m_hwnd, WM_CLOSE, 0, 0);
        return resultado;
    }
    // The outer value of resultado_modal is saved and restored, so a dialog opened from inside
    // another modal loop doesn't disturb that loop.
    const std::int32_t antes = resultado_modal;
    resultado_modal = MODAL_PENDIENTE;
    bucle_modal(resultado_modal, d->m_hwnd, true);
    resultado_modal = antes;
    return resultado;
}

// The file dialog starts in the private folder, or in the open document's folder when there is
// one.
int orden_nuevo_archivo(Cventana* dueno, Cdocumento& doc, Cnuevo_archivo ventana)
{
    std::string carpeta = carpeta_privada();
    if (doc.abierta() && !doc.archivo.empty()) {
        const size_t barra = doc.archivo.find_last_of("/\\");
        if (barra != std::string::npos)
            carpeta = doc.archivo.substr(0, barra);
    }
    char archivo[1024] = "";
    const std::string filtro = formatea("%s (*.%s)|*.%s|", LEN("Archivos Cubrel"), "qub", "qub");
    const int r =
        dialogo_grabar(dueno ? dueno->m_hwnd : nullptr, LEN("Nuevo Archivo"), filtro.c_str(),
                       "cubrel/diaarcnue.htm", archivo, sizeof archivo, carpeta.c_str());
    if (r != 0 || !*archivo) // cancelled, or the dialog has shown its error
        return 0;
    // A caller that gives no template chooser gets elige_plantilla bound to the same owner window.
    if (!ventana.elige)
        ventana.elige = [dueno](const char* a, char* p) { return elige_plantilla(dueno, a, p); };
    return nuevo_archivo(doc, archivo, true, ventana);
}
