/*
 * Runs the ERP link panel of a budget window, where every exchange with the ERP is one call of the
 * ERP script through ejecuta_erp, made fresh each time from the settings typed into the connection
 * page. Connecting calls conectar() and keeps its answer as the connection text; each transfer
 * page then asks consultar() for its query names and rows, and the grid draws the kept rows
 * through celda. traslada sends the chosen rows back through trasladar(), and the sync page shows
 * what sincronizar() returns. The panel registers itself in the budget window's PLS slot, so
 * abre_erp can bring an open one forward instead of creating another.
 */
#include "app/windows/venERP.h"

#include <filesystem>

#include "app/budget/Cpresupuesto.h"
#include "app/db/confianza.h"
#include "app/shell/guiones/Cscriptapl.h"
#include "app/windows/ordenes_obra.h"
#include "app/windows/venPRE.h"
#include "framework/core/Cadena.h"
#include "framework/core/Cdato.h"
#include "framework/core/fectex.h"
#include "framework/core/lengua.h"
#include "framework/core/lis.h"
#include "framework/core/listex.h"
#include "framework/core/mem.h"
#include "framework/core/utf8.h"
#include "framework/script/Cscript.h"
#include "framework/sys/Archivo.h"
#include "framework/sys/caminos.h"
#include "framework/ui/ayuda.h"
#include "framework/ui/diacom.h"
#include "framework/ui/interfaces.h"
#include "framework/ui/mensajes.h"
#include "framework/ui/sisven.h"
#include "framework/ui/venVCAM.h"

namespace
{
constexpr std::int32_t PAGINAS = 900;
constexpr std::int32_t PAGINA_CONEXION = 901;
constexpr std::int32_t PAGINA_ERP_CUBREL = 905;
constexpr std::int32_t PAGINA_CUBREL_ERP = 906;
constexpr std::int32_t PAGINA_SINCRONIZA = 907;
constexpr char ACENTO = '\xB4'; // an apostrophe of a received row

// Makes text into a script string literal through Cdato, so settings and rows passed to the script
// cannot end the literal early; when Cdato gives nothing, it falls back to an empty literal.
std::string literal(const std::string& t)
{
    Cdato d;
    (void)d.pon_texto(t.c_str());
    const char* l = d.literal_script();
    return l && *l ? l : "\"\"";
}

// Splits on every separator and keeps empty parts: "a||b" gives "a", "", "b", and "a|" gives "a",
// "". An empty text gives no parts at all, not a single empty one.
std::vector<std::string> parte(const std::string& t, char separador)
{
    std::vector<std::string> r;
    if (t.empty())
        return r;
    size_t a = 0;
    while (true) {
        const size_t b = t.find(separador, a);
        r.push_back(t.substr(a, b == std::string::npos ? std::string::npos : b - a));
        if (b == std::string::npos)
            break;
        a = b + 1;
    }
    return r;
}

// Prefers the "polsen" script and then "erp". When neither exists it still returns the "polsen"
// path, so the read in ejecuta_erp fails and records the error.
std::string guion_erp()
{
    for (const char* n : {"polsen", "erp"}) {
        const char* r = camino_informes(n, "xjs");
        if (r && std::filesystem::exists(a_utf8(r)))
            return r;
    }
    const char* r = camino_informes("polsen", "xjs");
    return r ? r : "polsen.xjs";
}

} // namespace

std::string funcion_variables_erp(const Cvariables_erp& v)
{
    return "function variables() {\r\narchivo=" + literal(v.archivo) +
           ";\r\nmotordat=" + literal(v.motordat) + ";\r\nccoste=" + literal(v.ccoste) +
           ";\r\nusuario=" + literal(v.usuario) + ";\r\nclave=" + literal(v.clave) + ";\r\n}\r\n";
}

int ejecuta_erp(Cpresupuesto& doc, const Cvariables_erp& v, const std::string& llamada,
                std::string& datos)
{
    datos.clear();
    // The trust check comes first, so nothing is read or run for a project the person has not
    // trusted.
    if (!confia_proyecto(doc))
        return -1;
    const std::string archivo = guion_erp();
    Clis texto(1);
    if (arclee(archivo.c_str(), texto) != 0)
        return -1;
    const std::string codigo(texto.datos(), static_cast<size_t>(texto.numero()));
    Cscriptapl host(doc, archivo);
    if (host.arranca_motor_script() != 0)
        return -1;
    // Order matters: variables() is defined first, then the script is run so its functions exist,
    // then the call is evaluated, and only then is the global datos read.
    int e = host.ejecuta(funcion_variables_erp(v).c_str(), "polsen");
    if (e == 0)
        e = host.ejecuta(codigo.c_str(), "polsen");
    if (e == 0)
        e = host.evalua_texto(llamada.c_str(), "polsen");
    if (e == 0) {
        const Cdato& d = host.llama_texto("datos", true);
        const char* t = d.texto_formato(true, true, true);
        datos = t ? t : "";
    }
    // Closed on each path once the engine has started, whether the call worked or not.
    host.cierra();
    // A failure that recorded no error of its own gets a generic message, so the caller always
    // finds one in ultimo_error.
    return e != 0 ? (*ultimo_error ? e : error_mensaje("%s", LEN("Error en el programa ERP"))) : 0;
}

venERP::venERP(venPRE& ventana) : m_ventana(ventana)
{
    // Claims the budget window's PLS slot; abre_erp looks there for an open panel.
    m_ventana.panel_pre(Cpanel_pre::PLS) = this;
}

venERP::~venERP()
{
    Cventana*& p = m_ventana.panel_pre(Cpanel_pre::PLS);
    // The slot is cleared only while it still points here, so a panel registered later keeps its
    // place.
    if (p == this)
        p = nullptr;
}

int venERP::crea()
{
    std::string l = "1  900:TNmt1,,,:0\n";
    l += formatea("900  901:TV,'%s'\n", LEN("Conexión"));
    l += formatea("901,TH  S,'%s',16x 110:E 111:B,'...'\n", LEN("Archivo ERP"));
    l += formatea("901,TH  S,'%s',16x 120:E 121:B,'...'\n", LEN("Permisos ERP"));
    l += formatea("901,TH  S,'%s',16x 130:E\n", LEN("Centro de coste"));
    l += formatea("901,TH  S,'%s',16x 140:E,,14x 141:Ek1,,14x N\n", LEN("Usuario y clave"));
    l += formatea("901,TH  1000:B,'%s':'\xA1\xA1"
                  "08001616LIBROS' N,,m\n",
                  LEN("Conectar"));
    // Builds one transfer page: the query combo at base+80 with its label at base+81, the grid at
    // base, and the "Traslada" and "Prueba" buttons at base+90 and base+91.
    const auto traslado = [&](int pagina, const char* titulo, int base) {
        l += formatea("900  %d:TV,'%s'\n", pagina, titulo);
        l += formatea("%d,TH  %d:S,'%s' %d:CL,,40x\n", pagina, base + 81, LEN("CONSULTA"),
                      base + 80);
        l += formatea("%d  %d:VCAM,,,:n::12z\n", pagina, base);
        l += formatea("%d  '%s',-1 '%s',-3 '%s',-4 '%s',-6 '%s',-16\n", base, LEN("Tipo"),
                      LEN("Ide."), LEN("Fecha"), LEN("Código"), LEN("Descripción"));
        l += formatea("%d,TH  %d:B,'%s':'\xA1\xA1"
                      "09011616BAR1' %d:B,'%s':'\xA1\xA1"
                      "09011616BAR1' N,,m\n",
                      pagina, base + 90, LEN("Traslada"), base + 91, LEN("Prueba"));
    };
    // ERP > Cubrel uses ids 500 to 591 and Cubrel > ERP uses 600 to 691; mensaje and refresca work
    // out the direction from these ranges.
    traslado(PAGINA_ERP_CUBREL, "ERP > Cubrel", 500);
    traslado(PAGINA_CUBREL_ERP, "Cubrel > ERP", 600);
    l += formatea("900  907:TV,'%s'\n", LEN("Sincronización"));
    l += "907  700:EM,,,:m::6y\n";
    l += formatea("907,TH  720:B,'%s':'\xA1\xA1"
                  "08001616LIBROS' 721:B,'%s':'\xA1\xA1"
                  "08011616LIBROS' N,,m\n",
                  LEN("Sincronizar"), LEN("Prueba"));
    l += "1,Tl0,,:::1,:m  N,,m 1006:PC 1007:PA\n";
    if (crea_ventana(nullptr, "O", formatea("panpls-%d", m_ventana.numero()), l.c_str(), 4) != 0)
        return 1;
    pon_texto_ventana_sis(m_hwnd, m_ventana.titulo_panel(LEN("Conexión ERP")).c_str());
    pon_icono("\xA1\xA1"
              "09001616ARCHIVOS",
              "\xA1\xA1"
              "09001616ARCHIVOS");
    (void)pon_texto_id(140, m_ventana.proyecto().usuario.c_str());
    (void)contenedor_pon(PAGINAS, PAGINA_CONEXION);
    refresca();
    return 0;
}

// Reads the settings fields at each call, so an edit takes effect at the next call without
// reconnecting.
int venERP::llama(const std::string& llamada, std::string& datos)
{
    Cvariables_erp v;
    const auto texto = [&](std::int32_t id) {
        const char* t = texto_id(id);
        return std::string(t ? t : "");
    };
    v.archivo = texto(110);
    v.motordat = texto(120);
    v.ccoste = texto(130);
    v.usuario = texto(140);
    v.clave = texto(141);
    return ejecuta_erp(m_ventana.proyecto(), v, llamada, datos);
}

void venERP::refresca()
{
    const std::int32_t pagina = contenedor_valor(PAGINAS);
    // A disconnected panel can only show the connection page; after switching pages, the recursive
    // call takes the connection branch.
    if (!m_conectado && pagina != PAGINA_CONEXION) {
        (void)contenedor_pon(PAGINAS, PAGINA_CONEXION);
        return refresca();
    }
    if (pagina == PAGINA_CONEXION) {
        (void)pon_texto_id(130, m_conectado ? m_conexion.c_str() : texto_id(130));
        (void)pon_texto_id(1000, m_conectado ? LEN("Desconectar") : LEN("Conectar"));
        (void)mensaje_hijo_texto(1000, m_conectado ? "\xA1\xA1"
                                                     "02011616BAR3"
                                                   : "\xA1\xA1"
                                                     "02001616BAR3");
        return;
    }
    if (pagina == PAGINA_SINCRONIZA) {
        for (std::int32_t id : {720, 721})
            (void)habilita_hijo(id, m_conectado ? 1 : 0);
        return;
    }
    // Direction 1 is ERP > Cubrel on grid 500, and direction 0 is Cubrel > ERP on grid 600.
    const int direccion = pagina == PAGINA_ERP_CUBREL ? 1 : 0;
    const std::int32_t base = direccion ? 500 : 600;
    // Rows and grid are emptied before anything else, so a failed query never leaves rows from an
    // earlier query.
    m_filas.clear();
    (void)lista_pon_numero(base, 0, -1, 1);
    (void)lista_pon_textos(base + 80, Clistex(), -1);
    for (std::int32_t id : {base, base + 80, base + 90, base + 91})
        (void)habilita_hijo(id, m_conectado ? 1 : 0);
    if (!m_conectado)
        return;
    std::string datos;
    // Query 0 asks for the names of the queries, separated by '|'.
    if (llama(formatea("consultar(%d,0);", direccion), datos) != 0) {
        (void)dialogo_error_cad(Cadena(ultimo_error));
        return;
    }
    Clistex nombres;
    for (const std::string& n : parte(datos, '|'))
        (void)nombres.agrega(n.c_str());
    (void)lista_pon_textos(base + 80, nombres, m_consulta[direccion] - 1);
    if (m_consulta[direccion] > 0)
        (void)consulta(direccion, m_consulta[direccion]);
}

int venERP::consulta(int direccion, std::int32_t numero)
{
    if (!m_conectado || numero < 1)
        return 0;
    // The chosen query is kept before the call, so refresca runs it again even when this call
    // fails.
    m_consulta[direccion] = numero;
    std::string datos;
    if (const int e = llama(formatea("consultar(%d,%d);", direccion, numero), datos))
        return e;
    // Rows come separated by '~'; apostrophes are changed to ACENTO once, when the rows are
    // received.
    m_filas = parte(datos, '~');
    for (std::string& f : m_filas)
        for (char& c : f)
            if (c == '\'')
                c = ACENTO;
    const std::int32_t base = direccion ? 500 : 600;
    (void)lista_pon_numero(base, static_cast<std::int32_t>(m_filas.size()), 0, 1);
    (void)repinta_hijo(base, 1);
    return 0;
}

int venERP::traslada(int direccion, bool prueba)
{
    if (!m_conectado)
        return 0;
    const std::int32_t base = direccion ? 500 : 600;
    // The selected rows; the current one when none is.
    std::vector<std::int32_t> elegidas;
    if (auto* l = static_cast<Cinterfaz_lista*>(interfaz_id(base, "L")))
        if (const Clis* s = l->seleccion())
            for (int i = 0; i < s->numero(); ++i)
                elegidas.push_back(*s->elemento<std::int32_t>(i));
    // Rows that fall outside m_filas are skipped below.
    if (elegidas.empty() && lista_actual(base) >= 0)
        elegidas.push_back(lista_actual(base));
    std::string filas;
    int n = 0;
    for (std::int32_t i : elegidas)
        if (i >= 0 && static_cast<size_t>(i) < m_filas.size())
            filas += (n++ ? "~" : "") + m_filas[static_cast<size_t>(i)];
    if (n == 0)
        return error_mensaje("%s", LEN("No hay nada seleccionado para trasladar"));
    std::string datos;
    if (const int e = llama(
            formatea("trasladar(%d,%s,%d);", direccion, literal(filas).c_str(), prueba ? 1 : 0),
            datos))
        return e;
    // A trial run only shows the script's report on the sync page and changes nothing in the
    // budget.
    if (prueba) {
        (void)pon_texto_id(700, datos.c_str());
        (void)contenedor_pon(PAGINAS, PAGINA_SINCRONIZA);
        refresca();
        return 0;
    }
    Clis ides(4);
    for (const std::string& t : parte(datos, '|')) {
        // The answer is '|'-separated numbers; only the positive ones are kept, each stored
        // negated, so "12|0|7" gives -12 and -7.
        const std::int32_t k = static_cast<std::int32_t>(std::atol(t.c_str()));
        if (k > 0) {
            const std::int32_t concepto = -k;
            (void)ides.agrega(&concepto);
        }
    }
    if (ides.numero() > 0)
        m_ventana.pon_seleccion_lista(ides, LEN("Conexión ERP"));
    return 0;
}

int venERP::celda(Ccelda& c, std::int32_t rejilla)
{
    // Rows outside m_filas get 1, so the grid's own handling applies.
    if (c.fila < 0 || static_cast<size_t>(c.fila) >= m_filas.size())
        return 1;
    const std::vector<std::string> campos = parte(m_filas[static_cast<size_t>(c.fila)], '|');
    const auto campo = [&](size_t i) { return i < campos.size() ? campos[i] : std::string(); };
    std::string t;
    // The column follows the headers defined in crea: 1 is the icon from row fields 1 and 2, 2 is
    // the field 0 id, 3 is the field 3 date number (0 shows blank), and 4 and 5 are the code and
    // the description.
    switch (c.clave - rejilla) {
    case 1: {
        const std::int32_t tipo = static_cast<std::int32_t>(std::atol(campo(1).c_str()));
        const std::int32_t clase = static_cast<std::int32_t>(std::atol(campo(2).c_str()));
        t = formatea("\1%s", m_ventana.proyecto().tipos().icono(tipo, clase, 0));
        break;
    }
    case 2:
        t = campo(0);
        c.alineacion = 2;
        break;
    case 3: {
        const std::int32_t f = static_cast<std::int32_t>(std::atol(campo(3).c_str()));
        t = f ? fecha_texto(f) : "";
        break;
    }
    case 4:
        t = campo(4);
        break;
    case 5:
        t = campo(5);
        break;
    default:
        break;
    }
    (void)c.valor.pon_texto(t.c_str());
    return 0;
}

std::intptr_t venERP::mensaje(Cmensaje& m)
{
    // Cell requests come from the two grids as WM_COMMAND with the cell in lparam; other grid
    // commands are left unhandled with 1.
    if ((m.id == 500 || m.id == 600) && m.mensaje == WM_COMMAND && m.lparam) {
        if (palabra_alta(m.wparam) == VCAM_CELDA)
            return celda(*reinterpret_cast<Ccelda*>(m.lparam), m.id);
        return 1;
    }
    if (m.mensaje != WM_ORDEN)
        return 1;
    int e = 0;
    switch (m.id) {
    case PAGINAS:
        refresca();
        return 0;
    case 1000:
        // Disconnecting only clears the flag; the ERP script is not called.
        if (m_conectado) {
            m_conectado = false;
        } else {
            std::string datos;
            e = llama("conectar();", datos);
            if (e == 0) {
                m_conectado = true;
                m_conexion = datos;
                // A new connection forgets the queries chosen on both transfer pages.
                m_consulta[0] = m_consulta[1] = 0;
            }
        }
        refresca();
        break;
    case 580:
    case 680:
        // The combo index is 0-based, while query numbers start at 1.
        e = consulta(m.id == 580 ? 1 : 0, lista_actual(m.id) + 1);
        break;
    case 590:
    case 591:
    case 690:
    case 691:
        // Ids below 600 belong to ERP > Cubrel; ids ending in 1 (591, 691) are the "Prueba"
        // buttons.
        e = traslada(m.id < 600 ? 1 : 0, m.id % 10 == 1);
        break;
    case 720:
    case 721: {
        if (!m_conectado)
            return 0;
        std::string datos;
        // 720 asks for sincronizar(0) and 721 for sincronizar(1); the answer replaces the text of
        // field 700.
        e = llama(formatea("sincronizar(%d);", m.id - 720), datos);
        if (e == 0)
            (void)pon_texto_id(700, datos.c_str());
        break;
    }
    case 111:
    case 121: {
        // Buttons 111 and 121 browse for the field just before them (110 or 120); an empty
        // permissions field starts the dialog at "motor.dat".
        char archivo[1024] = {};
        const char* t = texto_id(m.id - 1);
        std::snprintf(archivo, sizeof archivo, "%s",
                      t && *t ? t : (m.id == 121 ? "motor.dat" : ""));
        if (dialogo_abrir(m_hwnd, m.id == 111 ? LEN("Archivo ERP") : LEN("Permisos ERP"),
                          m.id == 111 ? "#A POLSEN (*.pls)|*.pls|#T|*.*|"
                                      : "#A POLSEN (motor.dat)|motor.dat|#T|*.*|",
                          nullptr, archivo, sizeof archivo, nullptr, false) == 0)
            (void)pon_texto_id(m.id - 1, archivo);
        return 0;
    }
    case 1006:
        (void)publica_mensaje(m_hwnd, WM_CLOSE, 0, 0);
        return 0;
    case 1007:
        muestra_ayuda("cubrel/erp.htm");
        return 0;
    default:
        return 1;
    }
    // Each command that reaches this point shows its error after it has been handled.
    if (e != 0)
        (void)dialogo_error_cad(Cadena(ultimo_error));
    return 0;
}

std::intptr_t venERP::notifica(std::uintptr_t, std::intptr_t)
{
    // Whatever the code and value, the panel drops its connection and returns to the connection
    // page.
    m_conectado = false;
    (void)contenedor_pon(PAGINAS, PAGINA_CONEXION);
    refresca();
    return 0;
}

venERP* abre_erp(venPRE& ventana)
{
    // Reuses the panel registered in the PLS slot and only shows it again.
    if (auto* v = dynamic_cast<venERP*>(ventana.panel_pre(Cpanel_pre::PLS))) {
        muestra_ventana_sis(v->m_hwnd, true, true);
        return v;
    }
    auto* v = new venERP(ventana); // the window deletes itself when it closes
    // A panel whose creation failed is deleted here, and its destructor clears the slot that the
    // constructor claimed.
    if (v->crea() != 0) {
        delete v;
        return nullptr;
    }
    muestra_ventana_obra(*v, "60 60 760 480");
    return v;
}
