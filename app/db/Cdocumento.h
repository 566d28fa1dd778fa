// The project database document: one open project database (an SQLite file, or a server
// database through a connection text) with the definitions of its 35 tables, its header
// values, its document versions checked at every open (conversion and schema upgrade run
// with the database reopened in edit and exclusive modes), creation empty or from a
// template, the low-level check, and the one write path of records and fields where the
// concept locks and the database events apply. Texts are 1252. No Qt.
//
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/db/Cbasedatos.h"
#include "app/db/Ctabla.h"
#include "app/db/esquema.h"

class Cdato;
class Clis;
class Cventana_guion;

/// Current document format and schema versions.
inline constexpr const char* DOCVER_ACTUAL = "DOC20030304";
inline constexpr const char* QUBVER_ACTUAL = "DOC20101105";
/// "DOC20101105".
const char* version_documento();

/// Makes the object of a schema table in place of the document's own class (the budget
/// layer's tables); null keeps the document's class. The document then adds the fields.
using Fabrica_tabla = std::unique_ptr<Ctabla> (*)(Cbasedatos& bd, const Ctabla_esq& esquema,
                                                  const Cdeftab& def);

class Cdocumento : public Cbasedatos
{
public:
    /// Closed, with the table objects of every table of the project, in build order.
    Cdocumento() : Cdocumento(nullptr) {}
    /// The same, with the objects that `fabrica` makes where it makes one.
    explicit Cdocumento(Fabrica_tabla fabrica);
    /// Closes.
    ~Cdocumento() override;

    // Opening and closing.

    /// Opens a project (a file path, made absolute against the private folder, or a
    /// connection text holding '='), then checks its versions unless `sin_chequeo`:
    /// a different docver or qubver reopens it in edit and exclusive modes, converts or
    /// upgrades it, and reopens it with the caller's modes. Edit mode 0 opens read-only;
    /// exclusive mode 1 keeps every other process out. Raises "base_abre". An empty path
    /// opens nothing. 0 or the error.
    [[nodiscard]] int abre_documento(const char* ruta, int edicion, int exclusivo,
                                     bool sin_chequeo);
    [[nodiscard]] int abre(const char* ruta, int edicion, int exclusivo) override
    {
        return abre_documento(ruta, edicion, exclusivo, false);
    }
    /// The plain open below the checks; every table rereads. 0 or the error.
    [[nodiscard]] int abre_base(const char* ruta, int edicion, int exclusivo);
    /// Raises "base_cierra" when open, closes and clears the document state. 0.
    int cierra() override;
    /// Reopens with other modes; on failure reopens with the previous ones. 0 or error.
    [[nodiscard]] int cambia_modo(int edicion, int exclusivo) override;
    /// Recreates the file (or the server database's tables) with every table, empty.
    [[nodiscard]] int rehace(const char* ruta) override;
    /// A second project (compaction, transfers).
    std::unique_ptr<Cbasedatos> nuevo_proyecto() override;
    /// A new empty project: every table, the root concept (ide 1, code ".", the working
    /// date), docver and qubver; left open in edit mode. 0, 1 when the root concept does
    /// not get ide 1, or the error.
    [[nodiscard]] int crea(const char* ruta);
    /// A new project copied from template `plantilla` ("Plantillas/<name>.qub" of the
    /// public folder; empty: the setting plantilla of estado; none or "<...": empty).
    [[nodiscard]] int crea_de_plantilla(const char* ruta, const char* plantilla);
    /// Connections opened since construction (each open, reopen and mode change).
    int aperturas() const { return m_aperturas; }

    // Header values (rows of cab: the code is the key, res the value).

    /// The text of a header value (temporary text); null when the row is absent.
    const char* lee_cabecera(const char* clave);
    int32_t entero_cabecera(const char* clave);
    [[nodiscard]] int graba_cabecera(const char* clave, const char* texto);
    [[nodiscard]] int elimina_cabecera(const char* clave);

    // Tables.

    /// The table object of a table; null for none.
    Ctabla* tabla(const char* nombre);
    /// The DDL definition of a table (its table object); null for none.
    Cdeftabla* definicion(const char* nombre) { return tabla(nombre); }
    /// The effective dictionary of a table; null for none.
    const Cdiccionario_campos* diccionario(const char* nombre) const;
    const Ctabla_esq* esquema_tabla(const char* nombre) const;
    /// Checks and repairs every table, in build order ("Chequeando tabla (%s)"). 0, -2 when
    /// the user stopped it.
    [[nodiscard]] int chequea_tablas();
    /// Checks one table; "No encontrada tabla (<name>)" for a name outside the schema, and
    /// an error when a repair could not be made (the log names it).
    [[nodiscard]] int chequea_tabla_nombre(const char* nombre);
    /// Creates one table with its indexes (an existing table makes it fail).
    [[nodiscard]] int crea_tabla_nombre(const char* nombre);
    [[nodiscard]] int regenera_indices_tabla(const char* nombre);
    /// The highest ide of a table, 0 when empty.
    int32_t ultimo_ide(const char* tabla);

    // Versions.

    /// Converts an older document format (stored docver; null when absent). 0 or error.
    [[nodiscard]] virtual int convierte_docver(const char* docver);
    /// Upgrades the schema from the stored version; the document alone knows none:
    /// "Versión desconocida (<text>)".
    [[nodiscard]] virtual int actualiza_version(const char* version);
    /// Set while the document is converted or upgraded, and after a failed conversion or
    /// upgrade until it is closed.
    bool actualizando() const override { return m_actualizando != 0; }
    /// First letter of the label named by the header value coetip; 0 for none.
    char tipo_coeficiente() const { return m_coetip; }

    // The write path: locks and events.

    /// Concept locks are enforced while nonzero (the project setting bloqueo).
    int32_t bloqueo = 0;
    /// The database's record creation: refuses relations under a locked concept and asks
    /// the creation handler, then the table creates. The new ide, or 0 (error recorded).
    int32_t crea_registro(Ctabla& tabla, const Cdato& clave1, int32_t clave2,
                          int32_t clave3) override;
    /// The database's record deletion, with the locks and the deletion handler.
    [[nodiscard]] int elimina_registro(Ctabla& tabla, int32_t ide) override;
    /// The database's field write. Writing blo of a concept with the lock switch on
    /// toggles the lock instead (0, or the working date). 0 or the error.
    [[nodiscard]] int graba_campo(int32_t clave, Ccampo& campo, Cdato& valor) override;
    /// The same by table name (through crea_registro_bd, elimina_registro_bd and
    /// Ctabla::modifica_campo).
    int32_t crea_registro(const char* tabla, const Cdato& clave1, int32_t clave2, int32_t clave3);
    [[nodiscard]] int elimina_registro(const char* tabla, int32_t ide);
    [[nodiscard]] int graba_campo(const char* tabla, int32_t ide, const char* campo,
                                  const Cdato& valor);
    /// Whether concept `ide` is locked (its blo is nonzero).
    bool concepto_bloqueado(int32_t ide);

    // Checks.

    /// Reopens in edit mode, runs the low-level check (`sin_tablas`: without the table
    /// check and the relations check) and reopens as before. 0, -2 when stopped, 1 for an
    /// empty concept table, or the error.
    [[nodiscard]] int chequea_bajo_nivel(bool sin_tablas);

    /// The schema check of one table (Ctabla::chequea hands its definition here).
    [[nodiscard]] int chequea_tabla_sql(Cdeftabla& definicion) override;

    /// The document window showing this project (borrowed; null when the project is open
    /// without one): the script members that drive the window reach it here.
    Cventana_guion* ventana_guion = nullptr;

protected:
    /// The low-level check itself, on the open database.
    [[nodiscard]] virtual int chequea_datos(bool sin_tablas);
    /// Reopen for a schema change: edit and exclusive modes. 0 or the error.
    [[nodiscard]] int reabre_exclusivo();

    struct Tabla {
        const Ctabla_esq* esquema = nullptr;
        Cdiccionario_campos dic;
        std::unique_ptr<Ctabla> obj;
    };
    std::vector<Tabla> m_tablas;
    int32_t m_actualizando = 0;

private:
    int abre_archivo(const std::string& ruta, int edicion, int exclusivo);
    int crea_archivo_bd(const std::string& ruta);
    int verifica_versiones(int edicion, int exclusivo);
    int evento_base(const char* nombre);
    const Cdiccionario_campos* dic_escribible(const char* tabla, const char* campo);
    int escribe_campo(const char* tabla, int32_t ide, const char* campo, const Cdato& valor);
    int32_t padre_bloqueado(const Ctabla_esq& t, int32_t ide);
    const Ctabla_esq* esquema_de(const Ctabla& t) const;

    char m_coetip = 0;
    int m_aperturas = 0;
};

/// The open project: the document with its upgrade chain and the project's checks.
class Cproyecto : public Cdocumento
{
public:
    Cproyecto() = default;
    explicit Cproyecto(Fabrica_tabla fabrica) : Cdocumento(fabrica) {}
    /// Walks the upgrade chain from the stored version to "DOC20101105". A newer "DOC"
    /// version is left as it is (0). qubver is written only when every step succeeded;
    /// the failures are logged and answered. 0 or the error.
    [[nodiscard]] int actualiza_version(const char* version) override;
};

/// A new project object (never null).
std::unique_ptr<Cproyecto> nuevo_proyecto();
/// The document of a path: `documento` itself when it has that path (ignoring case),
/// else a new project opened read-only on it, returned to the caller, who owns it. On
/// return `resultado` points to the document, or is null when the path cannot be opened.
std::unique_ptr<Cproyecto> documento_de_camino(Cdocumento& documento, const char* ruta,
                                               Cdocumento*& resultado);

/// The price-scope conversion of the old scope texts, in place: '|' alternately 'v' and
/// 'a', '*' becomes 'r'.
void convierte_ambito(std::string& texto);
