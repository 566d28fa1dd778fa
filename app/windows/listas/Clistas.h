// The list models of concepts (Cliscon: the caller's query), of concepts that point to the
// owner through a route field (Clisrut: "doc.cnt", "equ.rec") and of the lines of a line
// table (Clistab: bank lines), with the bank-line layout. Texts are 1252. No Qt.
#pragma once
#include "app/windows/listas/Clisreg.h"

class Cliscon : public Clisreg
{
public:
    Cliscon(Cventana_lista& ventana, Cpanel_lista& panel, int32_t tipo, int32_t clase);
    int copia(int todas) override;
    int celda(Csolicitud_celda& s) override;
    /// Layout, icon column, code-and-summary column, then the specification's columns
    /// (routes of the concept table). 0.
    int disposicion_columnas(Clis& salida, int32_t id_padre, int32_t id_rejilla, const char* titulo,
                             const char* especificacion, int32_t opciones);

protected:
    bool pregunta_borrado(Cevento_celda& e, int32_t id) override;
    int borra(Cevento_celda& e, int32_t id) override;
    int activa(Cevento_celda& e, int32_t id) override;
    void cambia_fila(Cevento_celda& e, int32_t id) override;
    int edita(Cevento_celda& e, int32_t id) override;
};

class Clisrut : public Clisreg
{
public:
    /// `ruta` is "table.field": the field of that table whose value is the owner.
    Clisrut(Cventana_lista& ventana, Cpanel_lista& panel, const char* ruta, int32_t clase);
    int copia(int todas) override;
    int pega(int por_comando) override;
    int celda(Csolicitud_celda& s) override;
    int lista(int32_t propietario, const char* consulta) override;
    /// Layout, icon column, code column (read-only unless `editable_codigo`), then the
    /// specification's columns (routes of the route's table). 0.
    int disposicion_columnas(Clis& salida, int32_t id_padre, int32_t id_rejilla, const char* titulo,
                             const char* especificacion, int32_t editable_codigo);

protected:
    int borra(Cevento_celda& e, int32_t id) override;
    int activa(Cevento_celda& e, int32_t id) override;
    void cambia_fila(Cevento_celda& e, int32_t id) override;
    int edita(Cevento_celda& e, int32_t id) override;
};

class Clistab : public Clisreg
{
public:
    Clistab(Ctabla& tabla, Cventana_lista& ventana, Cpanel_lista& panel);
    int solo_lectura() override;
    int copia(int todas) override;
    int pega(int por_comando) override;
    int lista(int32_t propietario, const char* consulta) override;
    /// Layout, icon column, then the specification's columns. 0.
    int disposicion_columnas(Clis& salida, int32_t id_padre, int32_t id_rejilla, const char* titulo,
                             const char* especificacion, int32_t opciones);

    Ctabla* tabla_lineas = nullptr;

protected:
    int repite_en(int32_t concepto, const Clis& ids) override;
    int borra(Cevento_celda& e, int32_t id) override;
    int activa(Cevento_celda& e, int32_t id) override;
    void cambia_fila(Cevento_celda& e, int32_t id) override;
    int edita(Cevento_celda& e, int32_t id) override;
    void fuera_de_lista(Cevento_celda& e) override;
};

/// The bank-line layout: container 902, grid 2100, no title, the fixed columns.
int disposicion_lineas_banco(Clistab& modelo, Clis& salida);

/// Sets every link column's record for a row (muestra 0, crea 0: synchronise).
void sincroniza_enlaces(Clisreg& modelo, int32_t id);
/// The common copy: selected (or all) ids into the clipboard's first list, the source
/// table and path. Answers the number of ids.
int copia_comun(Clisreg& modelo, int todas, const char* tabla);
