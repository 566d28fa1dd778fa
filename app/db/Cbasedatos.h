// The database the table objects belong to: the connection with its list of tables, its
// edit and exclusive modes, and the operations the project document refines (record
// creation and deletion, field writes with their locks and events, the value format, the
// undo history, the mode change). Here each of those does the plain thing. Texts are 1252.
// No Qt.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/db/Cbd.h"

class Cdeftabla;
class Cdeshacer;
class Ctabla;
struct Ccampo;

class Cbasedatos : public Cbdgen
{
public:
    Cbasedatos() = default;
    /// Closes; the tables must be destroyed first.
    ~Cbasedatos() override;

    // Tables (borrowed: each table joins at construction and leaves at destruction).

    void agrega_tabla(Ctabla& tabla);
    void quita_tabla(Ctabla& tabla);
    /// The first table of that name (ignoring case); null for none or a null name.
    Ctabla* busca_tabla(const char* nombre) const;
    const std::vector<Ctabla*>& tablas() const { return m_tablas; }
    /// After opening: sets every descriptor's owner, gives a descriptor without label the
    /// label of its referenced table, then runs every table's inicia. 0 or the first error.
    int asigna_campos();

    // Opening and closing.

    /// Opens a database file (SQLite) with the modes; 0 or the error.
    [[nodiscard]] virtual int abre(const char* archivo, int edicion, int exclusivo);
    /// Opens from a connection text (a server database) in edit mode; 0 or the error.
    [[nodiscard]] int abre_texto(const char* texto);
    /// Closes the tables, last created first, then the connection.
    int cierra() override;
    /// After a rollback the tables drop what they read, so they read the restored rows.
    int tras_deshacer() override;
    /// Creates an empty database file (this connection is not opened). 0 or the error.
    [[nodiscard]] int crea_bd(const char* archivo);
    /// Closes, deletes the file if present, creates it, opens it and creates every table.
    [[nodiscard]] virtual int rehace(const char* archivo);
    /// A second database with the same tables (compaction); null when the class has none.
    virtual std::unique_ptr<Cbasedatos> nuevo_proyecto() { return nullptr; }

    // What the document refines.

    /// Creates a record (Ctabla::crea_registro); the document refuses records under locks.
    virtual int32_t crea_registro(Ctabla& tabla, const Cdato& clave1, int32_t clave2,
                                  int32_t clave3);
    /// Removes a record (Ctabla::elimina_registro); the document refuses locked ones.
    [[nodiscard]] virtual int elimina_registro(Ctabla& tabla, int32_t ide);
    /// Writes a field (the owning table's graba_descriptor); the document applies its
    /// locks and events first.
    [[nodiscard]] virtual int graba_campo(int32_t clave, Ccampo& campo, Cdato& valor);
    /// Applies the document's decimals to prices, amounts and quantities. 0.
    virtual int formato_valor(const Ccampo& campo, Cdato& valor);
    /// Changes to the edit and exclusive modes (the document reopens the database). 0 or
    /// the error; the modes stay as they were on failure.
    [[nodiscard]] virtual int cambia_modo(int edicion, int exclusivo);
    /// The schema check and repair of one table against its definition. 0 here.
    [[nodiscard]] virtual int chequea_tabla_sql(Cdeftabla& definicion);
    /// The upgrade flag of the document (set while it converts its schema).
    virtual bool actualizando() const { return false; }
    /// Undo history: whether it records, one change, and forgetting a deleted record. Here
    /// they go to the history of the document window the database is shown in, if any.
    virtual bool historial_activo() const;
    virtual void registra_cambio(const Ccampo& campo, int32_t clave, const Cdato& anterior);
    virtual void olvida_cambios(const Ctabla& tabla, int32_t ide);

    /// Whether both are the same file (names equal ignoring case), or the same object.
    bool mismo_archivo(const Cbasedatos& otra) const;

    /// The undo history of the document window showing this database (borrowed; set by
    /// Cdeshacer::vincula), or null.
    Cdeshacer* historia = nullptr;

private:
    std::vector<Ctabla*> m_tablas;
};

/// Compacts the open database into a new file: the file is created with every table and
/// each table's rows are copied with their ides (the header rows of versions excepted).
/// Every table must copy: a failure keeps the database open on the old file, which stays
/// whole, and is answered. 0, -2 when the user stopped it, 1 without a second database.
[[nodiscard]] int compacta_bd(Cbasedatos& bd, const char* archivo);
/// Opens the database file (made absolute) in a database program: `programa` (trimmed), else
/// the setting "pancoe_sgbd", else the program the desktop opens the file with. Without one it
/// records "¡No se encuentra instalado el SGBD!" and answers -1; a program that does not
/// start is shown as an error ("¡No encontrado! Access='<program>'"), and the answer is 0.
[[nodiscard]] int abre_en_sgbd(const char* archivo, const char* programa);
/// Copies a database file into a new one (SQLite's VACUUM INTO). 0 or the error.
[[nodiscard]] int copia_bd_jet(const char* origen, const char* destino);
/// The source must exist and the destination must not; then copia_bd_jet, else a plain
/// file copy.
[[nodiscard]] int copia_archivo_bd(const char* origen, const char* destino);
/// A condition "table.field.operator" on an ide: existe, existe1, existe2, condato, and
/// "!" before the operator for its negation. 1 or 0.
int consulta_condicion(Cbasedatos& bd, int32_t ide, const char* expresion);
