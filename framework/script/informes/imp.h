// The report printer: the element format of report cells, the report tables that collect
// cells into rows (`impTAB`) and the base of every output device (`Cimp`), which owns the
// page frame, the page counter, the page scripts and the two tables. The devices themselves
// (paged, PDF, text, RTF, HTML) are in impdis.h. Qt only through the drawing context.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/Cdato.h"
#include "framework/graphics/Cdibdc.h"
#include "framework/script/Cscript.h"
#include "framework/script/graficos/dibujable.h"

class Cimp;
class impTAB;
class Cdibimp;

/// Unset field of an element format.
constexpr int32_t FMT_NADA = -9999;
/// Text colour taken from the font.
constexpr int32_t FMT_COLOR_FUENTE = -8888;
constexpr int FMT_CAMPOS = 47;

/// Indices of the element format.
enum : int {
    FX = 0, FY = 1, FANCHO = 2, FALTO = 3, FAH = 4, FAV = 5, FESTIRA = 6, FLETRA = 7,
    FNEGRITA = 8, FCURSIVA = 9, FSUBRAYA = 10, FTACHA = 11, FOPCION_F = 12, FOPACO = 13,
    FANCHO_CAR = 14, FTAMANO = 15, FCOLOR = 16, FANGULO = 17, FRELLENO = 18, FJUSTIFICA = 19,
    FPARTE = 20, FBORDE_I = 21, FBORDE_D = 22, FBORDE_S = 23, FBORDE_N = 24, FBORDE_COLOR = 25,
    FBORDE_ANCHO = 26, FRAYA_I = 27, FRAYA_D = 28, FRAYA_S = 29, FRAYA_N = 30,
    FRAYA_COLOR = 31, FRAYA_ANCHO = 32, FRAYA_SALTA_I = 33, FRAYA_SALTA_D = 34, FMARGEN_I = 35,
    FMARGEN_D = 36, FMARGEN_S = 37, FMARGEN_N = 38, FMARGEN_COLOR = 39, FEXTERIOR_I = 40,
    FEXTERIOR_D = 41, FEXTERIOR_S = 42, FEXTERIOR_N = 43, FEXTERIOR_COLOR = 44, FTRAMO = 45,
    FOPCION_D = 46
};

/// The element format: 47 integers, FMT_NADA when unset. Lengths in device units.
struct Cimpformato {
    int32_t v[FMT_CAMPOS];

    Cimpformato() { limpia(); }
    void limpia();
    bool puesto(int i) const { return v[i] != FMT_NADA; }
    /// Reads a format text at `escala` device units per millimetre: 0, or -1 after recording
    /// "Modificador incorrecto (<rest>)"; the fields read before the fault stay.
    int lee(const char* texto, double escala);
    /// Unset fields take the source's set ones, the height excepted.
    void hereda(const Cimpformato& fuente);
    /// `hereda`, then the defaults (font 1, colours and alignments -1, the rest 0).
    void hereda_final(const Cimpformato& fuente);
    int32_t h_izq() const; // outer, inner and border allowances, left + right
    int32_t h_ver() const; // top + bottom
};

struct Cimpfila;

struct Cimpcelda {
    Cimpformato f;
    Cdato valor;
    impTAB* tabla = nullptr;            // nested table, one reference held
    Despacho* grafico = nullptr;        // the object, one reference held
    Cdibujable* dibujable = nullptr;    // the same object as a graphic
    int32_t alto = 0;
    int32_t alto_maximo = 0;
    // The part of a rich text this cell shows when it was cut over pages: layout offsets
    // in device units from the top of the text (hasta -1: to its end).
    int32_t rtf_desde = 0, rtf_hasta = -1;

    Cimpcelda() = default;
    ~Cimpcelda();
    Cimpcelda(const Cimpcelda&) = delete;
    Cimpcelda& operator=(const Cimpcelda&) = delete;
    /// The value as the text the user sees.
    std::string texto() const;
    /// The text of the file devices: rich text reduced to plain text, a nested table's
    /// rows one a line (cells separated by a blank).
    std::string texto_plano() const;
    bool es_rtf() const;
};

struct Cimpfila {
    Cimpformato f;
    int tipo = 0; // 0 cells, 1 horizontal rules, 2 vertical rules
    std::vector<std::unique_ptr<Cimpcelda>> celdas;
    std::vector<int32_t> posiciones;
    int32_t alto = 0;
};

/// Member ids of the tables (and of the devices, which forward them).
enum : int32_t {
    IMP_CAMPO = 0, IMP_LINEA = 2, IMP_PAGINA = 3, IMP_TABLA = 4, IMP_GLOBAL = 5,
    IMP_SUBTABLA = 100, IMP_HOR = 103, IMP_VER = 104, IMP_PAG = 200, IMP_YY = 201, IMP_XX = 202,
    IMP_Y1 = 203, IMP_Y2 = 204, IMP_X1 = 205, IMP_X2 = 206, IMP_Y = 207, IMP_COL = 208,
    IMP_PAGREAL = 209, IMP_CIERRA = 1000
};

class impTAB : public Cbas
{
public:
    impTAB(Cimp* dispositivo, int nivel);
    ~impTAB() override;

    int32_t id_de_nombre(std::string_view nombre, int32_t& id) override;
    std::span<const Miembro> miembros() const override;
    int32_t invoca(int32_t id, uint16_t modo, const Parametros& p, Variant* r,
                   Excepcion* e) override;

    // Table operations; 0 or the recorded error.
    int tabla(const char* columnas, const char* comun);
    int campo(const Cdato* valor, Despacho* grafico, const char* formato);
    int linea(const char* formato, int bandera);
    impTAB* subtabla(const char* columnas, const char* comun, const char* celda);
    int reglas(int tipo, std::vector<int32_t> posiciones, const char* formato);
    int mide();
    int mide_fila(Cimpfila& fila);
    int mide_celda(Cimpcelda& c);
    int imprime(int x, int y);
    /// Stretches to a height: 0, or 1 when no row is flagged.
    int estira(int32_t alto);
    void limpia_filas();
    void limpia();
    void reparte_anchos();
    /// Height of the rows waiting, measured at the current width.
    int32_t alto_pendiente();

    Cimp* dispositivo;
    int nivel;
    int32_t ancho = 0, alto = 0;
    std::vector<Cimpformato> columnas;
    std::vector<std::unique_ptr<Cimpfila>> filas;
    std::unique_ptr<Cimpfila> pendiente;
};

/// Device kinds (the values of `destino`).
enum : int { IMP_PREVIA = 0, IMP_IMPRESORA = 1, IMP_PDF = 2, IMP_TXT = 3, IMP_RTF = 4,
             IMP_HTM = 5 };

class Cimp : public Cbas
{
public:
    explicit Cimp(Cscript* host);
    ~Cimp() override;

    int32_t id_de_nombre(std::string_view nombre, int32_t& id) override;
    std::span<const Miembro> miembros() const override;
    int32_t invoca(int32_t id, uint16_t modo, const Parametros& p, Variant* r,
                   Excepcion* e) override;

    /// Draws (writes) one laid-out row at a position.
    virtual int imprime_fila(int x, int y, Cimpfila& fila, impTAB& tabla) = 0;
    /// Places the body table's pending rows.
    virtual int linea();
    int ejecuta_paginicia();
    int ejecuta_pagtermina(bool mide);
    virtual int inicia_pagina();
    /// Ends the page: kind 0 normal, 1 last, 2 asked by the script.
    virtual int pagtermina(int tipo);
    virtual int abre();
    virtual int cierra();
    int vacia_y_cierra();
    /// The column or page break of `pagina` without argument.
    int siguiente_columna();

    /// The drawing context cells are measured and drawn on (null on file devices without
    /// one).
    virtual Cdibdc* contexto() { return nullptr; }
    /// The configuration whose fonts cells use.
    virtual Cdibimp* configuracion() { return nullptr; }
    /// Selects the font of a format into the context; the line height.
    int selecciona_fuente(const Cimpformato& f, Cdibdc& dc);
    int estado_host() const;

    impTAB cuerpo;
    impTAB cabecera;
    int seccion = 0;
    int32_t alto_cabecera = 0;
    Cimpformato defecto;
    int tipo = IMP_PREVIA;
    int columnas = 1, ancho_columna = 0, columna = 0, hueco = 0;
    bool por_columna = false;
    std::string nombre;       // job and configuration name
    int32_t paginas = 0;      // pages completed
    int32_t pagpri = 0, pagult = 0, desplaza = 0;
    bool abierto = false;
    double escala = 1.0;
    int32_t encuadernacion = 0;
    Crec marco;          // page frame
    bool pagina_abierta = false;
    int32_t x1 = 0, y = 0, x2 = 0, y2 = 0;
    std::string archivo_salida; // the file devices' output path (UTF-8 path as given)

protected:
    /// Runs the script's "paginicia" in the header section, then measures the header into
    /// alto_cabecera. 0, or -1 when the script or the measuring failed.
    int mide_cabecera_pagina();
    /// Moves to the next column of the open page (columna < columnas), with the page
    /// events when each column is a page of its own.
    int pasa_columna();
    /// The gutter edges of the current page.
    void aplica_encuadernacion(int32_t& izq, int32_t& der) const;

private:
    std::string m_fuente_actual; // the last font selected (slot and effects)
};

/// Rounds half away from zero and clamps to the int32 range.
int32_t redondea_imp(double x);
