/*
 * Shows the program file of the report selected in the catalogue in a code editor and writes it
 * back on each edit. carga reads "<folder>/<code>.xjs" into the editor while m_cargando is set.
 * The editor's change orders reach guarda, which keeps the first "////" line in step with the
 * entry's description, writes the file and reloads the parameters window. A window opened with
 * otra keeps ids 1000 to 1002 disabled, and remaining orders go to the catalogue.
 */
#include "app/shell/informes/venINFPRO.h"

#include "app/shell/informes/venINF.h"
#include "app/shell/informes/venINFPAR.h"
#include "framework/core/Cadena.h"
#include "framework/core/lengua.h"
#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "framework/sys/Archivo.h"
#include "framework/sys/caminos.h"
#include "framework/sys/escritorio.h"
#include "framework/ui/dialogos.h"
#include "framework/ui/editor.h"
#include "framework/ui/sisven.h"

namespace
{

constexpr int32_t EDITOR_PRO = 100;

// Adds "/" only when it is missing: ("inf", "A1") and ("inf/", "A1") both give "inf/A1.xjs", and
// an empty folder gives "A1.xjs".
std::string ruta_programa(const std::string& carpeta, const std::string& codigo)
{
    std::string r = carpeta;
    if (!r.empty() && r.back() != '/')
        r += '/';
    return r + codigo + ".xjs";
}

} // namespace

venINFPRO::venINFPRO(venINF& catalogo, bool otra) : m_catalogo(catalogo), m_otra(otra) {}

venINFPRO::~venINFPRO()
{
    m_catalogo.cierra_hija(this);
}

int venINFPRO::abre(Hventana dueno)
{
    std::string l = "1  100:Rthl4c999S3,,:::64x3,:::32y3\n";
    l += formatea("1,Tl0,,:::1,1:m  999:S,'',,:::20x 1000:B,'>'::'%s' B,'<'::'%s' B,'%s' "
                  "B,'%s...' B,'%s' B,'%s...' B,'%s' B,'%s'\n",
                  LEN("Siguiente"), LEN("Anterior"), LEN("Copia"), LEN("Valida"), LEN("Preliminar"),
                  LEN("Impresora"), LEN("Cierra"), LEN("Ayuda"));
    l += formatea("1,Tl0,,:::1,1:m  1008:B,'%s' B,'%s'\n", LEN("Nueva ventana"),
                  LEN("Programa a Block de Notas"));
    if (crea_ventana(dueno, "O", m_otra ? "panimppro-0C" : "panimppro-0", l.c_str(), 4) != 0)
        return 1;
    pon_icono("\xA1\xA1"
              "05021616ACAD",
              "\xA1\xA1"
              "05021616ACAD");
    // Next, previous and copy stay disabled in a further window.
    for (int32_t id : {1000, 1001, 1002})
        habilita_hijo(id, !m_otra);
    carga();
    muestra();
    return 0;
}

void venINFPRO::carga()
{
    const std::vector<size_t> s = m_catalogo.seleccion();
    // With nothing selected, or a folder selected, the current code and editor text stay as they
    // are.
    if (s.empty() || m_catalogo.entradas()[s[0]].carpeta())
        return;
    m_codigo = m_catalogo.entradas()[s[0]].codigo;
    m_descripcion = m_catalogo.entradas()[s[0]].descripcion;
    Clis bytes(1);
    std::string texto;
    // A read failure shows the error and empties the editor, because texto stays empty.
    if (arclee(ruta_programa(m_catalogo.carpeta(), m_codigo).c_str(), bytes) != 0)
        (void)dialogo_error_cad(Cadena(ultimo_error));
    else
        texto.assign(bytes.texto(), static_cast<size_t>(bytes.numero()));
    if (!m_hwnd)
        return;
    // Any change order that comes while the text is being set is ignored in mensaje, so loading
    // never writes the file back.
    m_cargando = true;
    editor_pon_texto(EDITOR_PRO, texto.c_str());
    m_cargando = false;
    const bool puede = m_catalogo.escribible();
    // An unwritable folder makes the editor read-only.
    editor_solo_lectura(EDITOR_PRO, puede ? 0 : 1);
    habilita_hijo(1002, puede && !m_otra);
    habilita_hijo(1003, puede);
    pon_texto_ventana_sis(m_hwnd, formatea("%s - %s - %s", LEN("Programa del informe"),
                                           m_codigo.c_str(), m_descripcion.c_str()));
}

int venINFPRO::guarda(const std::string& texto)
{
    // With no report or an unwritable folder there is nothing to save, and this counts as success.
    if (m_codigo.empty() || !m_catalogo.escribible())
        return 0;
    // Without a "////" first line, the stored description is put in front as one, so the written
    // file always starts with a header line.
    std::string t = texto;
    // Example: "////  Listado \r\n..." gives the description "Listado", with spaces and tabs
    // trimmed at both ends. A header of only blanks gives an empty description.
    if (t.rfind("////", 0) == 0) {
        const size_t fin = t.find_first_of("\r\n");
        std::string d = t.substr(4, fin == std::string::npos ? std::string::npos : fin - 4);
        const size_t i = d.find_first_not_of(" \t");
        d = i == std::string::npos ? std::string() : d.substr(i, d.find_last_not_of(" \t") - i + 1);
        m_catalogo.pon_descripcion(m_codigo, d);
        m_descripcion = d;
    } else
        t = formatea("//// %s\r\n", m_descripcion.c_str()) + t;
    if (arcgraba_bytes(ruta_programa(m_catalogo.carpeta(), m_codigo).c_str(), t.data(),
                       static_cast<int64_t>(t.size())) != 0)
        return -1;
    // Parameters are read from the program, so the parameters window, when open, reloads after
    // each save.
    if (m_catalogo.parametros())
        m_catalogo.parametros()->carga();
    return 0;
}

std::intptr_t venINFPRO::mensaje(Cmensaje& m)
{
    if (m.mensaje != WM_ORDEN)
        return 1;
    int r = 0;
    switch (m.id) {
    case EDITOR_PRO: {
        // Change orders that come while carga sets the text are dropped here.
        if (m_cargando)
            return 0;
        auto* e = dynamic_cast<Ceditor*>(hijo(EDITOR_PRO));
        // Each change saves the whole text, and a save error is shown below.
        if (e)
            r = guarda(e->texto_plano());
        break;
    }
    case 1006:
        envia_mensaje(m_hwnd, WM_CLOSE, 0, 0);
        return 0;
    case 1008:
        (void)m_catalogo.abre_otro_programa();
        return 0;
    case 1009:
        if (tecla_pulsada(0x11)) { // VK_CONTROL: the editor's text as it stands
            auto* e = dynamic_cast<Ceditor*>(hijo(EDITOR_PRO));
            const char* ruta = dirtemporal("defecto", "rtf");
            const std::string t = e ? e->texto_plano() : std::string();
            // Without a temporary path r is -1; otherwise the text is written there and then
            // opened. Without Ctrl, the saved program file is opened instead of the editor's
            // current text.
            r = !ruta ? -1 : arcgraba_bytes(ruta, t.data(), static_cast<int64_t>(t.size()));
            if (r == 0)
                r = abre_asociado(Cadena(ruta), nullptr, nullptr);
        } else
            r = abre_asociado(Cadena(ruta_programa(m_catalogo.carpeta(), m_codigo).c_str()),
                              nullptr, nullptr);
        break;
    default:
        if (!m_catalogo.orden_hija(m.id, [this] { carga(); }, r))
            return 1;
        break;
    }
    if (r != 0)
        (void)dialogo_error_cad(Cadena(ultimo_error));
    return 0;
}
