/*
 * A project document over a database connection. The constructor builds one table object, field
 * dictionary and DDL part for each schema table. Opening takes a file path (opened through SQLite,
 * read-only unless edit mode is asked, and locked for writing when editing) or a connection text.
 * It then checks the document version ("docver") and the program version ("qubver") stored in
 * header rows of the cab table. Each upgrade reopens the file in exclusive mode, converts it and
 * reopens it in the person's modes. Writes by table object or by name pass lock checks and
 * scripted events before the base-class writes. The low-level check repairs nulls and the matching
 * between concepts and property rows.
 */
#include "app/db/Cdocumento.h"

#include <string>
#include <vector>

#include "app/db/Cconsulta.h"
#include "app/db/Cdeftabla.h"
#include "app/db/Ctabcod.h"
#include "app/db/Ctabent.h"
#include "app/db/anterior.h"
#include "app/db/chequeo.h"
#include "app/db/consultas.h"
#include "app/db/dialsql.h"
#include "app/db/eventos_bd.h"
#include "framework/core/Cdato.h"
#include "framework/core/colacion.h"
#include "framework/core/fecha.h"
#include "framework/core/lengua.h"
#include "framework/core/lis.h"
#include "framework/core/listex.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "framework/sys/caminos.h"
#include "framework/sys/carpetas.h"
#include "framework/sys/copias.h"
#include "framework/sys/programa.h"
#include "framework/sys/regini.h"
#include "platform/ado/Catalog.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Valor.h"

namespace
{

constexpr size_t MAX_RUTA = 255;

// Trims spaces and tabs at both ends and cuts the result to 255 characters. Null or blank gives an
// empty text, and "  a.qub\t" gives "a.qub".
std::string recorta_doc(const char* t)
{
    std::string r(t ? t : "");
    const size_t a = r.find_first_not_of(" \t");
    if (a == std::string::npos)
        return {};
    r = r.substr(a, r.find_last_not_of(" \t") - a + 1);
    if (r.size() > MAX_RUTA)
        r.resize(MAX_RUTA);
    return r;
}

bool es_texto_conexion(const std::string& ruta)
{
    // Any '=' marks the text as a connection text: it is used as given, not treated as a file
    // path.
    return ruta.find('=') != std::string::npos;
}

std::string texto_sqlite(const std::string& ruta)
{
    // The path is quoted inside Data Source so that spaces in it survive.
    return "Provider=SQLite;Data Source=\"" + ruta + "\"";
}

bool iguales_doc(const char* a, const char* b)
{
    // Comparison ignores case; null counts as empty.
    return compara_texto(a ? a : "", b ? b : "", 1) == 0;
}

// Deletes a database file with its WAL companions, silently.
void borra_bd(const std::string& ruta)
{
    Csilencio silencio;
    // Each of the four files that exists is removed. Messages are silenced, so missing companions
    // and failed deletions go unreported.
    for (const char* sufijo : {"", "-wal", "-shm", "-journal"}) {
        const std::string r = ruta + sufijo;
        if (arctipo(r.c_str()) == ARCTIPO_ARCHIVO)
            (void)arcelimina(r.c_str());
    }
}

} // namespace

const char* version_documento()
{
    return QUBVER_ACTUAL;
}

std::unique_ptr<Cproyecto> nuevo_proyecto()
{
    return std::make_unique<Cproyecto>();
}

void convierte_ambito(std::string& texto)
{
    // Each '|' becomes 'v' and 'a' in turn, starting with 'v', and each '*' becomes 'r', so
    // "|x|y|*" becomes "vxayvr".
    bool impar = true;
    for (char& c : texto) {
        if (c == '|') {
            c = impar ? 'v' : 'a';
            impar = !impar;
        } else if (c == '*') {
            c = 'r';
        }
    }
}

static std::unique_ptr<Ctabla> nueva_tabla(Cbasedatos& bd, const Ctabla_esq& t,
                                           Fabrica_tabla fabrica)
{
    std::unique_ptr<Ctabla> r;
    // The definition is copied, so the project label replaces the label only in this table's copy
    // and not in the shared schema.
    Cdeftab def = t.def; // the project's label where it has one
    if (t.etiqueta_proyecto)
        def.etiqueta = t.etiqueta_proyecto;
    // The factory gets the first chance; when it gives null, the table class of the schema entry
    // chooses the object, with a plain ordered table as the default.
    if (fabrica)
        r = fabrica(bd, t, def);
    if (!r) {
        switch (t.clase) {
        case Clase_tabla::codigo:
            r = std::make_unique<Ctabcod>(bd, def);
            break;
        case Clase_tabla::tipcod:
            r = std::make_unique<Ctabtipcod>(bd, def);
            break;
        case Clase_tabla::tipcla:
            r = std::make_unique<Ctabtipcla>(bd, def);
            break;
        case Clase_tabla::extension:
            r = std::make_unique<Ctabent>(bd, def, t.tipo_concepto);
            break;
        case Clase_tabla::lineas:
            r = std::make_unique<Ctablin>(bd, def);
            break;
        case Clase_tabla::relacion:
            r = std::make_unique<Ctabrel>(bd, def, t.par_unico);
            break;
        case Clase_tabla::relcon:
            r = std::make_unique<Ctabrelcon>(bd, def);
            break;
        case Clase_tabla::rellin:
            r = std::make_unique<Ctabrellin>(bd, def);
            break;
        default:
            r = std::make_unique<Ctabla>(bd, def, Ctabla::Ordenada{});
            break;
        }
    }
    // Columns and indexes are added in a fixed order: generic columns, the table's own columns,
    // its indexes, then the project's columns and the project's indexes.
    r->tipo_documento = t.tipo_documento;
    r->pon_campos(t.generico);
    r->pon_campos(t.propio);
    r->pon_indices(t.indices);
    r->pon_campos(t.proyecto);
    r->pon_indices(t.indices_proyecto);
    return r;
}

Cdocumento::Cdocumento(Fabrica_tabla fabrica)
{
    // m_tablas follows the order of tablas_esquema(); each entry gets its dictionary before its
    // table object.
    for (const Ctabla_esq& t : tablas_esquema()) {
        Tabla x;
        x.esquema = &t;
        diccionario_tabla(t, true, x.dic);
        x.obj = nueva_tabla(*this, t, fabrica);
        // The table's own DDL part, which the schema operations of the connection read.
        x.obj->define_sql(*x.obj);
        m_tablas.push_back(std::move(x));
    }
    (void)asigna_campos();
}

Cdocumento::~Cdocumento()
{
    // Closing here fires "base_cierra" when the document is open, then closes the connection.
    Cdocumento::cierra();
}

// Opening and closing

int Cdocumento::abre_archivo(const std::string& ruta, int edicion, int exclusivo)
{
    // Only the base class closes here, so reopening for a mode change fires no close event. A
    // close error stops the open.
    if (const int e = Cbasedatos::cierra())
        return e;
    if (es_texto_conexion(ruta)) {
        if (const int e = abre_conexion(ruta.c_str(), nullptr, false))
            return e;
    } else {
        int tipo = 0;
        {
            // The type probe is silenced, so a missing file gives only the message below.
            Csilencio silencio;
            tipo = arctipo(ruta.c_str());
        }
        if (tipo != ARCTIPO_ARCHIVO)
            return error_mensaje("%s (%s)", LEN("No existe el archivo"), ruta.c_str());
        // A project of the earlier version is converted first (asked to the person).
        if (es_archivo_anterior(ruta.c_str()))
            if (const int e = convierte_de_anterior(ruta.c_str()))
                return e;
        auto conexion = std::make_shared<ado::Connection>();
        ado::OpcionesConexion op;
        // Edit mode 0 or below opens read-only; exclusivo above 0 asks for an exclusive
        // connection.
        op.solo_lectura = edicion <= 0;
        op.exclusiva = exclusivo > 0;
        // A project opened for editing is written by this process alone.
        if (conexion->Open(texto_sqlite(ruta), op) != 0 ||
            (edicion > 0 && conexion->LockForWriting() != 0)) {
            // The last error of the connection is added to the message, or nothing when it reports
            // none.
            const std::vector<ado::Error>& errores = conexion->Errors();
            return error_mensaje("%s (%s)\n%s", LEN("No se puede abrir la base de datos"),
                                 ruta.c_str(),
                                 errores.empty() ? "" : errores.back().Description.c_str());
        }
        if (const int e = asigna_conexion(std::move(conexion)))
            return e;
    }
    // The state is set only after the connection succeeds, so a failed open leaves the document
    // closed.
    ++m_aperturas;
    abierto = 1;
    modo_edicion = edicion > 0 ? 1 : 0;
    modo_exclusivo = exclusivo > 0 ? 1 : 0;
    archivo = ruta;
    pon_edicion(modo_edicion);
    // Every table object reopens on the new connection with messages silenced; a table that fails
    // does not stop the open.
    Csilencio silencio;
    for (Tabla& t : m_tablas)
        (void)t.obj->reabre();
    return 0;
}

int Cdocumento::abre_base(const char* ruta, int edicion, int exclusivo)
{
    const std::string r = recorta_doc(ruta);
    // A blank path is not an error: it returns 0 and opens nothing. A negative edit mode becomes
    // 0.
    if (r.empty())
        return 0;
    return abre_archivo(r, edicion < 0 ? 0 : edicion, exclusivo);
}

int Cdocumento::abre_documento(const char* ruta, int edicion, int exclusivo, bool sin_chequeo)
{
    std::string r = recorta_doc(ruta);
    if (r.empty())
        return 0;
    // Relative paths are resolved against the private folder; connection texts are used as given.
    if (!es_texto_conexion(r))
        r = recorta_doc(camino_absoluto(carpeta_privada(), r.c_str(), nullptr));
    // cierra resets m_actualizando, so the test below reflects only this open.
    if (const int e = cierra())
        return e;
    if (const int e = abre_base(r.c_str(), edicion, exclusivo))
        return e;
    // Version checks are skipped with sin_chequeo or while an upgrade is under way. After
    // verifica_versiones, a conversion that failed also skips the rest of the open.
    if (sin_chequeo || m_actualizando)
        return 0;
    if (const int e = verifica_versiones(edicion, exclusivo))
        return e;
    if (m_actualizando)
        return 0;
    const int32_t coetip = entero_cabecera("coetip");
    // A nonzero "coetip" header is looked up as an ide of rot, and the first character of its cod
    // is kept in m_coetip.
    if (coetip) {
        const ado::Valor p[] = {ado::Valor(static_cast<int>(coetip))};
        const Cdato& cod = consulta_valor(*this, "select cod from rot where ide=?", p);
        if (cod.texto() && *cod.texto())
            m_coetip = cod.texto()[0];
    }
    (void)evento_base("base_abre");
    return 0;
}

int Cdocumento::reabre_exclusivo()
{
    const std::string r = archivo;
    return abre_base(r.c_str(), 1, 1);
}

// Two stages: first "docver", then "qubver". An older document may instead have "appver", which is
// moved to "qubver". Each upgrade reopens in exclusive mode, converts, and reopens in the modes
// the person asked for.
int Cdocumento::verifica_versiones(int edicion, int exclusivo)
{
    const std::string ruta = archivo;
    const auto reabre_usuario = [&]() { return abre_base(ruta.c_str(), edicion, exclusivo); };
    const auto fallo_reapertura = [] {
        // ultimo_error is copied before error_mensaje records the new message over it.
        const std::string previo = ultimo_error;
        return error_mensaje("%s\n%s", LEN("Al abrir para chequear cambios de base de datos"),
                             previo.c_str());
    };
    const char* leido = lee_cabecera("docver");
    const std::string docver = leido ? leido : "";
    // A missing or different "docver" is converted; a missing one passes null.
    if (!leido || docver != DOCVER_ACTUAL) {
        m_actualizando = 1;
        if (reabre_exclusivo() != 0)
            return fallo_reapertura();
        const int r = convierte_docver(leido ? docver.c_str() : nullptr);
        if (reabre_usuario() != 0)
            return fallo_reapertura();
        // A failed conversion returns 0 with m_actualizando still 1, so abre_documento stops
        // before events. The document stays open in the person's modes.
        m_actualizando = r != 0 ? 1 : 0;
        if (m_actualizando)
            return 0;
    }
    const char* q = lee_cabecera("qubver");
    std::string version = q ? q : "";
    bool hay_version = q && *q;
    if (!hay_version) {
        const char* a = lee_cabecera("appver");
        const std::string appver = a ? a : "";
        // An "appver" value is written as "qubver" in exclusive mode. The old key is deleted only
        // when that write succeeds.
        if (!appver.empty()) {
            (void)reabre_exclusivo();
            if (graba_cabecera("qubver", appver.c_str()) == 0)
                (void)elimina_cabecera("appver");
            (void)reabre_usuario();
            q = lee_cabecera("qubver");
            version = q ? q : "";
            hay_version = q != nullptr;
        } else {
            version = appver;
            hay_version = a != nullptr;
        }
    }
    if (version != QUBVER_ACTUAL) {
        m_actualizando = 1;
        if (const int e = reabre_exclusivo())
            return e;
        // actualiza_version here records "Versión desconocida" with the version it was given.
        const int r = actualiza_version(hay_version ? version.c_str() : nullptr);
        // The message is kept before the reopen can overwrite it; it is shown to the person, and
        // the document stays open.
        const std::string mensaje = ultimo_error;
        if (const int e = reabre_usuario())
            return e;
        m_actualizando = r != 0 ? 1 : 0;
        if (r != 0)
            persona().mensaje(Ctipo_mensaje::error, LEN("Error"), mensaje.c_str());
    }
    return 0;
}

int Cdocumento::cierra()
{
    // The close event fires only while a document is open.
    if (abierto)
        (void)evento_base("base_cierra");
    if (const int e = Cbasedatos::cierra())
        return e;
    m_actualizando = 0;
    m_coetip = 0;
    return 0;
}

int Cdocumento::cambia_modo(int edicion, int exclusivo)
{
    if (!abierto)
        return 0;
    const std::string ruta = archivo;
    const int previa_edicion = modo_edicion, previo_exclusivo = modo_exclusivo;
    // When the new modes fail, the previous modes are restored silently, and the first failure's
    // message is recorded again as the result.
    const int e = abre_base(ruta.c_str(), edicion, exclusivo);
    if (e == 0)
        return 0;
    const std::string mensaje = ultimo_error;
    {
        Csilencio silencio;
        (void)abre_base(ruta.c_str(), previa_edicion, previo_exclusivo);
    }
    return error_mensaje("%s", mensaje.c_str());
}

int Cdocumento::crea_archivo_bd(const std::string& ruta)
{
    ado::Catalog catalogo;
    if (const int e = catalogo.Create(texto_sqlite(ruta))) {
        static_cast<void>(e);
        // Only the first error of the catalog is shown, or nothing when there is none.
        return error_mensaje(
            "%s (%s)\n%s", LEN("No se puede crear la base de datos"), ruta.c_str(),
            catalogo.Errors().empty() ? "" : catalogo.Errors().front().Description.c_str());
    }
    return 0;
}

int Cdocumento::rehace(const char* ruta)
{
    const std::string r = recorta_doc(ruta);
    if (const int e = Cbasedatos::cierra())
        return e;
    // For a file path, the database and its companion files are removed and an empty database is
    // created. A connection text skips both steps and builds tables in the existing database.
    if (!es_texto_conexion(r)) {
        borra_bd(r);
        if (const int e = crea_archivo_bd(r))
            return e;
    }
    // Tables are created under an exclusive edit connection, then the database is reopened in
    // shared edit mode.
    if (const int e = abre_base(r.c_str(), 1, 1))
        return e;
    if (const int e = crea_tablas(true, false))
        return e;
    return abre_base(r.c_str(), 1, 0);
}

int Cdocumento::crea(const char* ruta)
{
    if (const int e = cierra())
        return e;
    std::string r = recorta_doc(ruta);
    if (!es_texto_conexion(r))
        r = recorta_doc(camino_absoluto(carpeta_privada(), r.c_str(), nullptr));
    if (const int e = rehace(r.c_str()))
        return e;
    if (const int e = abre_base(r.c_str(), 1, 1))
        return e;
    const Cdato raiz = Cdato::Cdato_texto(".");
    // The root concept "." must come out with ide 1. A failure (0) or any other ide is reported,
    // with the cause recorded by the failing call.
    if (crea_registro("con", raiz, 1, 0) != 1) {
        const std::string causa = ultimo_error; // a full disk says so
        error_mensaje("%s%s%s", LEN("No se ha podido crear el concepto raíz"),
                      causa.empty() ? "" : ": ", causa.c_str());
        // This failure answers 1, not -1.
        return 1;
    }
    // The root gets the working date, and both version headers are written so the next open needs
    // no upgrade.
    if (const int e = escribe_campo("con", 1, "fec", Cdato::Cdato_entero(fecha_trabajo())))
        return e;
    if (const int e = graba_cabecera("docver", DOCVER_ACTUAL))
        return e;
    if (const int e = graba_cabecera("qubver", QUBVER_ACTUAL))
        return e;
    return abre_base(r.c_str(), 1, 0);
}

int Cdocumento::crea_de_plantilla(const char* ruta, const char* plantilla)
{
    // Template names are cut at 256 characters. An empty name falls back to the setting
    // "plantilla" of section "estado". Empty, or a name starting with '<', gives a blank document.
    std::string nombre = plantilla ? plantilla : "";
    if (nombre.size() > 256)
        nombre.resize(256);
    if (nombre.empty())
        nombre = inilee("estado", "plantilla", "");
    if (nombre.empty() || nombre[0] == '<')
        return crea(ruta);
    // The template is looked for first as "Plantillas/<name>" under the public folder (with "qub"
    // passed as the extension), then as the name itself in the public folder. When neither exists,
    // a blank document is made at the destination.
    std::string fuente =
        camino_absoluto(carpeta_publica(), ("Plantillas/" + nombre).c_str(), "qub");
    const auto existe = [](const std::string& r) {
        Csilencio silencio;
        return arctipo(r.c_str()) == ARCTIPO_ARCHIVO;
    };
    if (!existe(fuente))
        fuente = camino_absoluto(carpeta_publica(), nombre.c_str(), nullptr);
    std::string destino = recorta_doc(ruta);
    destino = recorta_doc(camino_absoluto(carpeta_privada(), destino.c_str(), nullptr));
    if (!existe(fuente))
        return crea(destino.c_str());
    if (const int e = cierra())
        return e;
    borra_bd(destino);
    // A failed copy also falls back to a blank document. After a copy, the document is opened for
    // editing and only the root's date is updated.
    if (arccopia(fuente.c_str(), destino.c_str()) != 0)
        return crea(destino.c_str());
    if (const int e = abre(destino.c_str(), 1, 0))
        return e;
    return escribe_campo("con", 1, "fec", Cdato::Cdato_entero(fecha_trabajo()));
}

// Header values

const char* Cdocumento::lee_cabecera(const char* clave)
{
    if (!clave)
        return nullptr;
    // Messages are silenced, so a missing cab table or key gives null without a message. A stored
    // null reads as "".
    Cconsulta q(*this);
    const ado::Valor p[] = {ado::Valor::texto(clave)};
    Csilencio silencio;
    if (q.ejecuta("select res from cab where cod=?", p) != 0 || q.fin())
        return nullptr;
    Cdato d;
    if (q.lee_columna(0, d) != 0)
        return nullptr;
    return texto_temporal(d.texto() ? d.texto() : "");
}

int32_t Cdocumento::entero_cabecera(const char* clave)
{
    const char* t = lee_cabecera(clave);
    // A missing key or non-numeric text gives 0.
    return t ? static_cast<int32_t>(std::atol(t)) : 0;
}

int Cdocumento::graba_cabecera(const char* clave, const char* texto)
{
    const ado::Valor p[] = {ado::Valor::texto(texto ? texto : ""), ado::Valor::texto(clave)};
    int32_t filas = 0;
    // Update first. Only when no row has the key is a row inserted, with an ide one above the
    // current maximum; with a maximum ide of 7, the new row gets 8.
    if (const int e = ejecuta("update cab set res=? where cod=?", &filas, false, false, p))
        return e;
    if (filas > 0)
        return 0;
    const ado::Valor n[] = {ado::Valor(static_cast<int>(ultimo_ide("cab") + 1)),
                            ado::Valor::texto(clave), ado::Valor::texto(texto ? texto : "")};
    return ejecuta("insert into cab (ide,cod,res) values (?,?,?)", nullptr, false, false, n);
}

int Cdocumento::elimina_cabecera(const char* clave)
{
    const ado::Valor p[] = {ado::Valor::texto(clave)};
    return ejecuta("delete from cab where cod=?", nullptr, false, false, p);
}

// Tables

Ctabla* Cdocumento::tabla(const char* nombre)
{
    // Linear search by schema name, ignoring case; null when no table matches.
    for (Tabla& t : m_tablas)
        if (iguales_doc(t.esquema->nombre(), nombre))
            return t.obj.get();
    return nullptr;
}

const Ctabla_esq* Cdocumento::esquema_de(const Ctabla& t) const
{
    for (const Tabla& x : m_tablas)
        if (x.obj.get() == &t)
            return x.esquema;
    return nullptr;
}

std::unique_ptr<Cbasedatos> Cdocumento::nuevo_proyecto()
{
    return std::make_unique<Cproyecto>();
}

int Cdocumento::chequea_tabla_sql(Cdeftabla& definicion)
{
    // The definition is pointed at this document before the check, so the check runs on this
    // connection.
    definicion.bd = this;
    return ::chequea_tabla_sql(definicion);
}

const Cdiccionario_campos* Cdocumento::diccionario(const char* nombre) const
{
    for (const Tabla& t : m_tablas)
        if (iguales_doc(t.esquema->nombre(), nombre))
            return &t.dic;
    return nullptr;
}

const Ctabla_esq* Cdocumento::esquema_tabla(const char* nombre) const
{
    for (const Tabla& t : m_tablas)
        if (iguales_doc(t.esquema->nombre(), nombre))
            return t.esquema;
    return nullptr;
}

int Cdocumento::chequea_tablas()
{
    const int n = static_cast<int>(m_tablas.size());
    // A stop from the progress window answers -2. A table's failure is printed as a warning and
    // the remaining tables are still checked.
    for (int i = 0; i < n; ++i) {
        Tabla& t = m_tablas[static_cast<size_t>(i)];
        if (aviso_avance(i, n, "%s (%s)", LEN("Chequeando tabla"), t.esquema->nombre()))
            return -2;
        if (::chequea_tabla_sql(*t.obj) != 0)
            imprime_salida("%s: %s\n", LEN("AVISO"), ultimo_error);
    }
    return 0;
}

int Cdocumento::chequea_tabla_nombre(const char* nombre)
{
    Cdeftabla* d = definicion(nombre);
    if (!d)
        return error_mensaje("%s (%s)", LEN("No encontrada tabla"), nombre ? nombre : "");
    // A stop from the person answers 1. Repairs left undone are reported with their count.
    if (aviso_texto("%s (%s)", LEN("Chequeando tabla"), nombre))
        return 1;
    int fallidas = 0;
    if (const int e = ::chequea_tabla_sql(*d, &fallidas))
        return e;
    if (fallidas)
        return error_mensaje("%s (%s: %d)", LEN("Reparaciones sin hacer"), nombre, fallidas);
    return 0;
}

int Cdocumento::crea_tabla_nombre(const char* nombre)
{
    Cdeftabla* d = definicion(nombre);
    if (!d)
        return error_mensaje("%s (%s)", LEN("No encontrada tabla"), nombre ? nombre : "");
    Clis texto(1);
    // The CREATE TABLE runs first, then each index statement; the first failure stops the rest.
    if (const int e = texto_create_table(texto, *d, dialecto()))
        return e;
    if (const int e = ejecuta(texto.texto()))
        return e;
    Clistex textos;
    textos_indices(textos, *d, dialecto());
    for (int i = 0; i < textos.numero(); ++i)
        if (const int e = ejecuta(textos.texto(i)))
            return e;
    return 0;
}

int Cdocumento::regenera_indices_tabla(const char* nombre)
{
    if (!definicion(nombre))
        return error_mensaje("%s (%s)", LEN("No encontrada tabla"), nombre ? nombre : "");
    return regenera_indices(false, nombre);
}

int32_t Cdocumento::ultimo_ide(const char* tabla)
{
    // The name is put into the SQL only when it is a schema table; any other name gives 0.
    if (!esquema_tabla(tabla))
        return 0;
    return entero_sql(*this, formatea("select max(ide) from %s", tabla));
}

// Versions

int Cdocumento::actualiza_version(const char* version)
{
    return error_mensaje("%s (%s)", LEN("Versión desconocida"), version ? version : "");
}

// Events

int Cdocumento::evento_base(const char* nombre)
{
    // Events run only when a script defines them; no arguments are passed.
    if (!hay_evento(nombre, nullptr))
        return 0;
    return ejecuta_evento(*this, nombre, {});
}

// The write path

const Cdiccionario_campos* Cdocumento::dic_escribible(const char* tabla, const char* campo)
{
    const Cdiccionario_campos* d = diccionario(tabla);
    // Refused with a message when the table is unknown, or when the column is missing or computed.
    if (!d)
        return error_mensaje("%s (%s)", LEN("No encontrada tabla"), tabla ? tabla : ""), nullptr;
    const Ccampo_def* c = d->busca(campo);
    if (!c || c->calculado()) {
        error_mensaje("%s (%s.%s)", LEN("No encontrado campo"), tabla, campo ? campo : "");
        return nullptr;
    }
    return d;
}

int Cdocumento::escribe_campo(const char* tabla, int32_t ide, const char* campo, const Cdato& valor)
{
    if (!dic_escribible(tabla, campo))
        return -1;
    // Both names are the schema's own, checked above: only the values are parameters.
    const std::string sql = formatea("update %s set %s=? where ide=?", tabla, campo);
    const ado::Valor p[] = {valor_de_dato(valor), ado::Valor(static_cast<int>(ide))};
    int32_t filas = 0;
    if (const int e = ejecuta(sql.c_str(), &filas, false, false, p))
        return e;
    // No affected row means no record has that ide, which is reported as not found.
    if (filas == 0)
        return error_mensaje("%s %s ide (%d)", LEN("No encontrado registro con"), tabla, ide);
    return 0;
}

bool Cdocumento::concepto_bloqueado(int32_t ide)
{
    // Ides of 0 or below never count as locked. Any nonzero blo locks; graba_campo stores a date
    // there.
    if (ide <= 0)
        return false;
    const ado::Valor p[] = {ado::Valor(static_cast<int>(ide))};
    return entero_sql(*this, "select blo from con where ide=?", p) != 0;
}

// The parent concept of a record of a relation or line table, when it is locked.
int32_t Cdocumento::padre_bloqueado(const Ctabla_esq& t, int32_t ide)
{
    // Tables without a first key have no parent. Otherwise the row's first key column gives the
    // parent, which is returned only when it is locked.
    if (!t.def.clave1)
        return 0;
    const ado::Valor p[] = {ado::Valor(static_cast<int>(ide))};
    const int32_t padre =
        entero_sql(*this, formatea("select %s from %s where ide=?", t.def.clave1, t.nombre()), p);
    return concepto_bloqueado(padre) ? padre : 0;
}

int32_t Cdocumento::crea_registro(Ctabla& tabla, const Cdato& clave1, int32_t clave2,
                                  int32_t clave3)
{
    const Ctabla_esq* t = esquema_de(tabla);
    // Tables that are not in the schema go straight to the base class, without locks or events.
    if (!t)
        return Cbasedatos::crea_registro(tabla, clave1, clave2, clave3);
    const int32_t disp = t->disposicion();
    // Relation tables other than "fasrcc" and ordered tables count as children of the concept
    // given as the first key.
    const bool relacion =
        (disp == TABLA_RELACION && !iguales_doc(t->nombre(), "fasrcc")) || disp == TABLA_ORDENADA;
    if (bloqueo && relacion && concepto_bloqueado(clave1.entero())) {
        error_pon(LEN("NO SE PUEDEN CREAR RELACIONES INFERIORES DE UN CONCEPTO BLOQUEADO"));
        return 0;
    }
    // The event "<table>_crea" gets the keys by layout; for a type-and-class table that is clave2,
    // clave3 and the code text. A nonzero event result cancels the creation with 0.
    if (hay_evento(t->nombre(), "crea")) {
        std::vector<Cdato> a;
        const auto texto = [&] { return Cdato::Cdato_texto(clave1.texto() ? clave1.texto() : ""); };
        switch (disp) {
        case TABLA_CODIGO:
            a.push_back(texto());
            break;
        case TABLA_TIPO_CODIGO:
            a.push_back(Cdato::Cdato_entero(clave2));
            a.push_back(texto());
            break;
        case TABLA_TIPO_CLASE:
            a.push_back(Cdato::Cdato_entero(clave2));
            a.push_back(Cdato::Cdato_entero(clave3));
            a.push_back(texto());
            break;
        case TABLA_LINEAS:
            a.push_back(Cdato::Cdato_entero(clave1.entero()));
            break;
        case TABLA_RELACION:
            a.push_back(Cdato::Cdato_entero(clave1.entero()));
            a.push_back(Cdato::Cdato_entero(clave2));
            break;
        default:
            break;
        }
        if (ejecuta_evento(*this, std::string(t->nombre()) + "_crea", a) != 0)
            return 0;
    }
    return Cbasedatos::crea_registro(tabla, clave1, clave2, clave3);
}

int Cdocumento::elimina_registro(Ctabla& tabla, int32_t ide)
{
    const Ctabla_esq* t = esquema_de(tabla);
    if (!t)
        return Cbasedatos::elimina_registro(tabla, ide);
    // Concept, entity and class-extension rows check their own lock. Relation and ordered rows
    // check the lock of their parent concept.
    if (bloqueo) {
        const int32_t k = t->tipo_documento;
        const int32_t disp = t->disposicion();
        if (k == DOC_CONCEPTO || k == DOC_ENTIDAD || k == DOC_EXTENSION_CLASE) {
            if (concepto_bloqueado(ide))
                return error_pon(LEN("NO SE PUEDEN ELIMINAR CONCEPTOS BLOQUEADOS"));
        } else if (((disp == TABLA_RELACION && !iguales_doc(t->nombre(), "fasrcc")) ||
                    disp == TABLA_ORDENADA) &&
                   padre_bloqueado(*t, ide)) {
            return error_pon(
                LEN("NO SE PUEDEN ELIMINAR RELACIONES INFERIORES DE UN CONCEPTO BLOQUEADO"));
        }
    }
    // The event "<table>_elimina" gets the ide; its error is returned and the row is kept.
    if (hay_evento(t->nombre(), "elimina")) {
        const Cdato a[] = {Cdato::Cdato_entero(ide)};
        if (const int e = ejecuta_evento(*this, std::string(t->nombre()) + "_elimina", a))
            return e;
    }
    return Cbasedatos::elimina_registro(tabla, ide);
}

int Cdocumento::graba_campo(int32_t ide, Ccampo& campo, Cdato& valor)
{
    const Ctabla_esq* t = campo.tabla ? esquema_de(*campo.tabla) : nullptr;
    if (!t)
        return Cbasedatos::graba_campo(ide, campo, valor);
    const int32_t k = t->tipo_documento;
    if (bloqueo && k == DOC_CONCEPTO && iguales_doc(campo.nombre, "blo")) {
        // The value given is not used: the lock toggles, written raw. Whoever may write
        // the project may lock and unlock: there is no separate right to check.
        const int32_t nuevo = concepto_bloqueado(ide) ? 0 : fecha_trabajo();
        return campo.tabla->graba_campo_ide(ide, "blo", Cdato::Cdato_entero(nuevo));
    }
    if (bloqueo) {
        if (k == DOC_CONCEPTO || k == DOC_ENTIDAD || k == DOC_EXTENSION_CLASE) {
            if (concepto_bloqueado(ide))
                return error_pon(
                    LEN("NO SE PUEDEN MODIFICAR PROPIEDADES DE UN CONCEPTO BLOQUEADO"));
        } else if ((k == DOC_LINEAS || k == DOC_RELACION_CONCEPTO) && padre_bloqueado(*t, ide)) {
            return error_pon(
                LEN("NO SE PUEDEN MODIFICAR RELACIONES INFERIORES DE UN CONCEPTO BLOQUEADO"));
        }
    }
    // The event "<table>_<column>" gets the ide and a copy of the value; its error stops the
    // write.
    if (hay_evento(t->nombre(), campo.nombre)) {
        const Cdato a[] = {Cdato::Cdato_entero(ide), Cdato::Cdato_copia(valor)};
        if (const int e = ejecuta_evento(*this, std::string(t->nombre()) + "_" + campo.nombre, a))
            return e;
    }
    return Cbasedatos::graba_campo(ide, campo, valor);
}

int32_t Cdocumento::crea_registro(const char* nombre, const Cdato& clave1, int32_t clave2,
                                  int32_t clave3)
{
    Ctabla* t = tabla(nombre);
    if (!t) {
        error_mensaje("%s (%s)", LEN("No encontrada tabla"), nombre ? nombre : "");
        return 0;
    }
    // Code tables go through crea_codigo, relations through crea_relacion, and line tables through
    // crea_ide. The answer is the new ide, or 0.
    switch (t->tipo()) {
    case TABLA_CODIGO:
    case TABLA_TIPO_CODIGO:
    case TABLA_TIPO_CLASE: // the code normalised first
        return t->crea_codigo(clave1.texto() ? clave1.texto() : "", clave2, clave3);
    case TABLA_RELACION:
        return t->crea_relacion(clave1.entero(), clave2);
    case TABLA_LINEAS:
        return t->crea_ide(clave1.entero());
    default:
        return crea_registro_bd(*t, clave1, clave2, clave3);
    }
}

int Cdocumento::elimina_registro(const char* nombre, int32_t ide)
{
    Ctabla* t = tabla(nombre);
    if (!t)
        return error_mensaje("%s (%s)", LEN("No encontrada tabla"), nombre ? nombre : "");
    return elimina_registro_bd(*t, ide);
}

int Cdocumento::graba_campo(const char* nombre, int32_t ide, const char* campo, const Cdato& valor)
{
    Ctabla* t = tabla(nombre);
    if (!t)
        return error_mensaje("%s (%s)", LEN("No encontrada tabla"), nombre ? nombre : "");
    // The value is copied because modifica_campo takes it non-const. The write goes through
    // modifica_campo, which the undo history records.
    Cdato v = Cdato::Cdato_copia(valor);
    return t->modifica_campo(ide, campo, v, nullptr);
}

// Checks

int Cdocumento::chequea_bajo_nivel(bool sin_tablas)
{
    const int edicion = modo_edicion, exclusivo = modo_exclusivo;
    const std::string ruta = archivo;
    // The check runs under a shared edit connection, then the previous modes are restored. The
    // check's message is kept across the reopen and recorded again when the check failed.
    if (const int e = abre_base(ruta.c_str(), 1, 0))
        return e;
    const int r = chequea_datos(sin_tablas);
    const std::string mensaje = ultimo_error;
    if (const int e = abre_base(ruta.c_str(), edicion, exclusivo))
        return e;
    if (r != 0)
        error_mensaje("%s", mensaje.c_str());
    return r;
}

int Cdocumento::chequea_datos(bool sin_tablas)
{
    if (!sin_tablas) {
        aviso_titulo("%s", LEN("Comprobando tablas, campos e índices"));
        // -2 means the person stopped the check. Other table errors are printed, and the later
        // stages still run.
        const int e = chequea_tablas();
        if (e == -2)
            return -2;
        if (e != 0)
            imprime_salida("%s (%s)\r\n", LEN("Error en chequeo de bajo nivel"), ultimo_error);
    }
    aviso_titulo("%s", LEN("Comprobando nulos numéricos"));
    for (const Tabla& t : m_tablas) {
        if (aviso_texto("%s %s ...", LEN("Comprobando nulos en campos numéricos de"),
                        t.dic.etiqueta.c_str()))
            return -2;
        for (const Ccampo_def& c : t.dic.campos) {
            // Field kinds from 1000 up count as 2 for 1006 and 1007 and as 4 for the rest.
            // Computed columns and kinds 9 to 12, which include text, binary and memo, are not
            // filled with 0.
            const int base =
                c.clase >= 1000 ? (c.clase == 1006 || c.clase == 1007 ? 2 : 4) : c.clase;
            if (c.calculado() || (base >= 9 && base <= 12))
                continue;
            const char* n = c.nombre.c_str();
            const int32_t nulos =
                entero_sql(*this, formatea("select count(*) from %s where %s is null",
                                           t.esquema->nombre(), n));
            if (nulos <= 0)
                continue;
            imprime_salida("%s (%s.%s %d).\r\n", LEN("Encontrados campos nulos, pone a 0"),
                           t.esquema->nombre(), n, nulos);
            (void)ejecuta(
                formatea("update %s set %s=0 where %s is null", t.esquema->nombre(), n, n));
        }
    }
    aviso_titulo("%s", LEN("Leyendo tipos y clases"));
    // propiedad marks a concept already matched by a property row of the table being checked.
    struct Concepto {
        int32_t ide, tip, cla;
        bool propiedad;
    };
    std::vector<Concepto> conceptos;
    {
        Cconsulta q(*this);
        if (const int e = q.ejecuta("select ide,tip,cla from con order by 1"))
            return e;
        for (; !q.fin(); (void)q.siguiente()) {
            Cdato a, b, c;
            if (q.lee_columna(0, a) || q.lee_columna(1, b) || q.lee_columna(2, c))
                return -1;
            conceptos.push_back({a.entero(), b.entero(), c.entero(), false});
        }
    }
    // An empty con table answers 1 and stops before the property checks.
    if (conceptos.empty())
        return 1;
    aviso_titulo("%s", LEN("Comprobando propiedades"));
    for (const Tabla& t : m_tablas) {
        // Only extension tables of entity documents hold property rows.
        if (t.esquema->clase != Clase_tabla::extension || t.esquema->tipo_documento != DOC_ENTIDAD)
            continue;
        const int32_t tipo = t.esquema->tipo_concepto;
        const char* nombre = t.esquema->nombre();
        if (aviso_texto("%s %s ...", LEN("Comprobando propiedades de"), t.dic.etiqueta.c_str()))
            return -2;
        Clis ides(4);
        if (consulta_enterosf(ides, *this, "select ide from %s order by ide", nombre) != 0) {
            imprime_salida("ERROR: %s\n", ultimo_error);
            continue;
        }
        for (int i = 0; i < ides.numero(); ++i) {
            // The list holds ides as 4-byte integers.
            const int32_t ide = *reinterpret_cast<const int32_t*>(ides.datos() + i * 4);
            Concepto* c = nullptr;
            for (Concepto& x : conceptos)
                if (x.ide == ide)
                    c = &x;
            // A row without a concept, or one whose concept another row already claimed, is
            // repaired. Ide 0 is deleted; any other ide gets a new anonymous concept of the
            // table's type, and the row is moved to it.
            if (!c || c->propiedad) {
                if (ide == 0) {
                    imprime_salida("%s (%d %s). ", LEN("Propiedad sin identificador, eliminada"), 0,
                                   nombre);
                    anota_correccion(ejecuta(formatea("delete from %s where ide=0", nombre)));
                    continue;
                }
                imprime_salida("%s (%d %s). ", LEN("Propiedad sin concepto, crea anónimo"), ide,
                               nombre);
                // "ANONIMO####": the next free number of that pattern.
                Clistex codigos;
                (void)consulta_textosf(
                    codigos, *this, "select cod from con where cod like 'ANONIMO%%' order by cod");
                int mayor = -1;
                for (int k = 0; k < codigos.numero(); ++k) {
                    const std::string x = codigos.texto(k);
                    // Only codes of exactly 11 characters with digits after position 7 count.
                    // "ANONIMO0007" makes the next code "ANONIMO0008"; with none, it is
                    // "ANONIMO0000".
                    if (x.size() == 11 && x.find_first_not_of("0123456789", 7) == std::string::npos)
                        mayor = std::max(mayor, std::atoi(x.c_str() + 7));
                }
                const std::string codigo = formatea("ANONIMO%04d", mayor + 1);
                const int32_t nuevo =
                    crea_registro("con", Cdato::Cdato_texto(codigo.c_str()), tipo, 0);
                if (nuevo == 0) {
                    anota_correccion(1);
                    continue;
                }
                const ado::Valor p[] = {ado::Valor(static_cast<int>(nuevo)),
                                        ado::Valor(static_cast<int>(ide))};
                anota_correccion(ejecuta(formatea("update %s set ide=? where ide=?", nombre),
                                         nullptr, false, false, p));
                // The new concept is recorded as already having its property, so the pass below
                // adds no second row.
                conceptos.push_back({nuevo, tipo, 0, true});
                continue;
            }
            if (c->tip != tipo) {
                imprime_salida("%s (%d %d>%s). ", LEN("Concepto con tipo incorrecto"), ide, c->tip,
                               nombre);
                anota_correccion(escribe_campo("con", ide, "tip", Cdato::Cdato_entero(tipo)));
                c->tip = tipo;
            }
            c->propiedad = true;
        }
        // Concepts of this type without a row get an empty one. Matched concepts of this type have
        // their mark cleared for a later table of the same type.
        for (Concepto& c : conceptos) {
            if (c.tip != tipo || c.propiedad) {
                if (c.tip == tipo)
                    c.propiedad = false; // ready for a later table of the same type
                continue;
            }
            const ado::Valor p[] = {ado::Valor(static_cast<int>(c.ide))};
            const Cdato& cod = consulta_valor(*this, "select cod from con where ide=?", p);
            imprime_salida("%s (%s). ", LEN("Concepto sin propiedad, crea propiedad"),
                           cod.texto() ? cod.texto() : "");
            anota_correccion(ejecuta(formatea("insert into %s (ide) values (?)", nombre), nullptr,
                                     false, false, p));
        }
    }
    // With sin_tablas, the relation check is skipped as well.
    if (sin_tablas)
        return 0;
    aviso_titulo("%s", LEN("Comprobando relaciones"));
    const int r = chequea_relaciones_bd(*this);
    if (r != 0 && r != -2)
        imprime_salida("%s (%s)", LEN("Error en chequeo de relaciones"), ultimo_error);
    return r;
}

std::unique_ptr<Cproyecto> documento_de_camino(Cdocumento& documento, const char* ruta,
                                               Cdocumento*& resultado)
{
    resultado = nullptr;
    // A path equal to the open document's (ignoring case) reuses it: resultado points to it, and
    // null is returned because nothing new is owned.
    if (ruta && compara_texto(documento.archivo.c_str(), ruta, 1) == 0) {
        resultado = &documento;
        return nullptr;
    }
    std::unique_ptr<Cproyecto> p = nuevo_proyecto();
    // Otherwise a new project is opened with edit mode -1. The caller owns the returned project,
    // and resultado borrows it. On failure both are null.
    if (p->abre(ruta, -1, 0) != 0)
        return nullptr;
    resultado = p.get();
    return p;
}
