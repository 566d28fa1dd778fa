/*
 * Builds and runs the web catalogue window of a document window. The constructor puts the object
 * in the owner's catalogue-web panel slot, and the destructor empties that slot only while it
 * still points here. abre_catalogos_web reuses the window already in that slot or creates one,
 * calls crea and deletes it if crea fails. crea puts together a layout text line by line, hands it
 * to crea_ventana and then adjusts size and enabled controls. mensaje routes commands to
 * abre_en_programa, closing or help.
 */
#include "app/windows/venCATWEB.h"

#include <QWidget>
#include <cstring>
#include <filesystem>
#include <string>

#include "app/budget/Cpresupuesto.h"
#include "app/windows/venDOC.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/sys/caminos.h"
#include "framework/sys/programa.h"
#include "framework/ui/ayuda.h"
#include "framework/ui/diacom.h"
#include "framework/ui/sisven.h"

namespace
{

// The extension is used twice: in the open dialog's filter and in the initial name mask when the
// document already has a file.
constexpr const char* EXTENSION_CATWEB = "qub";
constexpr const char* ICONO_ARCHIVOS_CATWEB = "\xA1\xA1"
                                              "08001616ARCHIVOS";

// Whether the reports folder exists and can be written.
bool informes_escribibles()
{
    // A null or empty reports path counts as not writable.
    const char* c = camino_informes(nullptr, nullptr);
    if (!c || !*c)
        return false;
    // The error_code overloads make a missing or unreadable folder yield false here instead of
    // throwing.
    std::error_code ec;
    const std::filesystem::path p(c);
    if (!std::filesystem::is_directory(p, ec))
        return false;
    // Only the owner write bit is tested; whether the running process is that owner is not
    // checked.
    const auto permisos = std::filesystem::status(p, ec).permissions();
    return (permisos & std::filesystem::perms::owner_write) != std::filesystem::perms::none;
}

} // namespace

venCATWEB::venCATWEB(venDOC& ventana) : m_ventana(ventana)
{
    // Registering before crea runs lets the destructor unhook the window again if
    // abre_catalogos_web deletes it after a failed build.
    m_ventana.panel(Cpanel_doc::catalogos_web) = this;
}

venCATWEB::~venCATWEB()
{
    // The slot is cleared only when it still holds this object, so another catalogue window
    // registered later is left in place.
    if (m_ventana.panel(Cpanel_doc::catalogos_web) == this)
        m_ventana.panel(Cpanel_doc::catalogos_web) = nullptr;
}

int venCATWEB::crea(const char* opciones)
{
    std::string l;
    l += formatea("1,TH 100:SB,%s,18,18  Sl2,'%s',:m\n", ICONO_ARCHIVOS_CATWEB,
                  LEN("Selección de catálogos desde web"));
    l += "1,T,,,:m  991:TVb2m4\n";
    l += "991,T,,,:m  230:ES,,-3 T,,-1:m\n";
    l += formatea("991,TH  232:Bb2j0f0,:%s:'%s',18:m,18 Se1,'%s',:m\n", ICONO_ARCHIVOS_CATWEB,
                  LEN("Abrir en Cubrel..."), LEN("Catálogos"));
    l += formatea("991,T,,,:m  BPb2f0,:%s:'%s',12:0,y1+4 BPb2f0,:%s:'%s',12:0,y1+4  "
                  "Bb2e1f0,'%s':%s,,y1+4 STl2c1,,-3\n",
                  "\xA1\xA1"
                  "02031010BAR10",
                  LEN("Ir a fase anterior"),
                  "\xA1\xA1"
                  "03031010BAR10",
                  LEN("Ir a fase siguiente"), LEN("Fase:"),
                  "\xA1"
                  "12BAR3");
    l += "1,T,,,:0  992:TVb2m4\n";
    l += "992 395:T\n";
    l += formatea("395 300:BPb3f0e1,'%s':%s,,20 Bb3l2c1j2e1,,:2m STl2c1j2e1,,:2m S "
                  "599:Sl0j2,,16x:2m:m\n",
                  LEN("OBR0001 \xB7 Obra de prueba"), "!00tipos16");
    l += "992,TH,,,:m  500:VCAMc599f1,,:::40x,:::8y\n";
    l += formatea("500  '%s',\xB7"
                  "3 '%s',6 '%s',12 '%s',\xB7"
                  "12 '%s',3 '%s',4 '%s',4 "
                  "'%s',\xB7"
                  "4\n",
                  LEN("Ide"), LEN("Código"), LEN("Resumen"), LEN("Texto largo"), LEN("U.M."),
                  LEN("Medición"), LEN("Precio"), LEN("Importe"));
    l += formatea("1,THl0,,,:m  1000:PTRA B,'%s':%s PC PA\n", LEN("Configura..."), "\xA1K0BAR1");
    // On failure the error is already recorded and 1 tells abre_catalogos_web to delete the
    // object.
    if (crea_ventana(nullptr, "O", "Informes favoritos", l.c_str(), 4) != 0)
        return 1;
    pon_texto_ventana_sis(m_hwnd, LEN("Selección de catálogos desde web"));
    // Without a writable reports folder, children 1002 and 1003, which mensaje treats as close and
    // help, are disabled.
    if (!informes_escribibles()) {
        (void)habilita_hijo(1002, 0);
        (void)habilita_hijo(1003, 0);
    }
    Cventana::muestra(opciones);
    // Enforces a minimum size after showing: a window of 500x400 is narrower than 560, so it is
    // resized to 640x480 at the same position.
    if (QWidget* w = widget_ventana(m_hwnd); w && (w->width() < 560 || w->height() < 420))
        mueve(w->x(), w->y(), 640, 480, true, true);
    return 0;
}

int venCATWEB::abre_en_programa()
{
    const char* programa = nombre_programa();
    // A null program name leaves the first filter label empty but keeps the extension patterns.
    const std::string filtro =
        formatea("%s (*.%s,*.quz)|*.%s;*.quz|FIEBDC-3 (*.bc3)|*.bc3|#T (*.*)|*.*|",
                 programa ? programa : "", EXTENSION_CATWEB, EXTENSION_CATWEB);
    char archivo[1024] = {};
    std::string carpeta;
    // With a document file, the dialog starts in that file's folder and the name field holds the
    // mask; otherwise the name is empty and no start folder is passed.
    if (const char* a = m_ventana.documento().archivo_jet(); a && *a) {
        carpeta = std::filesystem::path(a).parent_path().string();
        std::snprintf(archivo, sizeof archivo, "*.%s;*.quz", EXTENSION_CATWEB);
    }
    if (dialogo_abrir(m_hwnd, LEN("Abre Archivo"), filtro.c_str(), "cubrel/diaarcabr.htm", archivo,
                      sizeof archivo, carpeta.empty() ? nullptr : carpeta.c_str(), false) != 0)
        return 0;
    // An empty name, or one still holding '*' because the mask was accepted as typed, opens
    // nothing and counts as success.
    if (!*archivo || std::strchr(archivo, '*'))
        return 0;
    // The open's result goes back to mensaje, which shows ultimo_error when it is not 0.
    return m_ventana.abre_archivo(archivo, "");
}

std::intptr_t venCATWEB::mensaje(Cmensaje& m)
{
    // Messages below WM_USER return 1 like an unknown id, so only framework commands reach the
    // switch.
    if (m.mensaje < WM_USER)
        return 1;
    switch (m.id) {
    case 232:
        if (abre_en_programa() != 0)
            (void)dialogo_error("%s", ultimo_error);
        return 0;
    case 1002:
        (void)publica_mensaje(m_hwnd, WM_CLOSE, 0, 0);
        return 0;
    case 1003:
        muestra_ayuda("cubrel/imp.htm");
        return 0;
    default:
        return 1;
    }
}

venCATWEB* abre_catalogos_web(venDOC& ventana, const char* opciones)
{
    // dynamic_cast makes a slot holding another kind of panel count as empty, and the new window's
    // constructor then takes over the slot.
    if (auto* v = dynamic_cast<venCATWEB*>(ventana.panel(Cpanel_doc::catalogos_web))) {
        muestra_ventana_sis(v->m_hwnd, true);
        pon_foco(v->m_hwnd);
        return v;
    }
    auto* v = new venCATWEB(ventana);
    if (v->crea(opciones) != 0) {
        delete v;
        return nullptr;
    }
    return v;
}
