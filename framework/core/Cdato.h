// Cdato: the one typed value of the system (a database field, a grid cell, a script
// argument), with the type codes of OLE VARIANT, a text it owns or borrows, its decimals and
// two attribute bytes of its holder that no change of value disturbs. Texts are 1252. No Qt.
// The conversions to and from `Variant` live in platform/automation/Cvariante.cpp (link
// platform_automation to use them), above the core.
#pragma once
#include <cstdint>
#include <string_view>

class Cadena;
class Clis;
class Cvariante;
class Variant;

/// Type codes (the VARIANT numbers they borrow).
constexpr uint8_t DATO_VACIO = 0;
constexpr uint8_t DATO_CORTO = 2;      // 16-bit integer
constexpr uint8_t DATO_ENTERO = 3;     // 32-bit integer
constexpr uint8_t DATO_REAL4 = 4;      // single-precision real (kept as a double)
constexpr uint8_t DATO_REAL = 5;       // double-precision real
constexpr uint8_t DATO_FECHA_HORA = 7; // day number (fecha.h)
constexpr uint8_t DATO_LOGICO = 11;    // truth value: 0 or the flag byte (1 by conversion)
constexpr uint8_t DATO_BYTE = 16;      // signed byte
constexpr uint8_t DATO_BYTE_SIN_SIGNO = 17;
constexpr uint8_t DATO_FECHA = 19; // date yyyymmdd
constexpr uint8_t DATO_HORA = 23;  // time hhmmss
constexpr uint8_t DATO_TEXTO = 30; // text of `longitud` bytes

/// Alignment of a value in a grid cell (DrawText's left and right).
constexpr int ALINEA_IZQUIERDA = 0;
constexpr int ALINEA_DERECHA = 2;

class Cdato
{
public:
    Cdato() = default;
    ~Cdato() { libera(); }
    /// Moving takes the other's whole record, as `traspasa`.
    Cdato(Cdato&& otro) noexcept;
    Cdato& operator=(Cdato&& otro) noexcept;
    /// Copies are explicit: `copia` owns, `asigna_prestado` borrows.
    Cdato(const Cdato&) = delete;
    Cdato& operator=(const Cdato&) = delete;

    static Cdato Cdato_entero(int32_t i);
    /// A real rounded to n decimals (-1: not rounded).
    static Cdato Cdato_doble(double x, int n);
    static Cdato Cdato_byte(int8_t b);
    /// Borrows a C string, which must outlive the value.
    static Cdato Cdato_texto(const char* texto);
    /// Borrows the bytes of a list.
    static Cdato Cdato_lis(const Clis& lista);
    /// Owns a copy of a Cadena's text.
    static Cdato Cdato_cadena(const Cadena& cadena);
    /// As `asigna_prestado`.
    static Cdato Cdato_copia(const Cdato& otro);
    /// As `de_variante` (platform_automation).
    static Cdato Cdato_variant(const Variant& variante);

    /// Frees an owned text and clears the value; the attribute bytes stay.
    void libera();
    /// Clears all but the attribute bytes without freeing anything.
    void limpia();

    uint8_t tipo() const { return m_tipo; }
    bool prestado() const { return m_prestado != 0; }
    int8_t decimales() const { return m_decimales; }
    int32_t longitud() const { return m_longitud; }
    uint8_t atributo1() const { return m_atributo1; }
    uint8_t atributo2() const { return m_atributo2; }
    void pon_atributo1(uint8_t a) { m_atributo1 = a; }
    void pon_atributo2(uint8_t a) { m_atributo2 = a; }

    // Setters: each frees an owned text first and keeps the attribute bytes. 0 unless said.

    int pon_logico(uint8_t bandera);
    int pon_byte(int8_t b);
    int pon_byte_sin_signo(uint8_t b);
    int pon_corto(int16_t s);
    int pon_entero(int32_t i);
    /// x rounded to n decimals (`redondea`); decimales = n.
    int pon_real4(double x, int n = -1);
    int pon_real(double x, int n = -1);
    /// A date yyyymmdd; a time hhmmss; a day number (not rounded).
    int pon_sin_signo(int32_t fecha);
    int pon_natural(int32_t hora);
    int pon_fecha_hora(double x);
    /// Owned copy of n bytes plus a terminator; n = 0 gives an empty text without block. -1
    /// when the heap refuses (the value then is an empty text).
    int pon_memoria(const void* bytes, int32_t n);
    int pon_texto(const char* texto);
    int pon_lis(const Clis& lista);
    int pon_cadena(const Cadena& cadena);
    /// Owned copy of the 1252 form of a COM string (platform_automation).
    int pon_bstr(std::u16string_view texto);
    /// Borrows n bytes, a C string or a list's bytes.
    int presta(const char* bytes, int32_t n);
    int presta_texto(const char* texto);
    int presta_lis(const Clis& lista);
    /// Takes over a heap block (amalloc) of n bytes, a heap C string, or a list's block; the
    /// holder is set to null, the list left empty.
    int toma_memoria(char** bloque, int32_t n);
    int toma_texto(char** texto);
    int toma_lis(Clis& lista);

    /// A text is copied (this value's attributes kept); any other value is copied whole,
    /// the other's attributes included.
    int copia(const Cdato& otro);
    /// As `copia`, but a text is borrowed.
    int asigna_prestado(const Cdato& otro);
    /// Takes the other's whole record (text ownership and attributes); the other is cleared,
    /// its attributes kept.
    int traspasa(Cdato& otro);
    /// A text goes to the list (an owned block handed over, a borrowed one copied) and the
    /// value is cleared; another value empties the list and stays. 0.
    int traspasa_a_lis(Clis& lista);
    /// A text is copied into the Cadena and the value cleared; another value is only cleared.
    int traspasa_a_cadena(Cadena& cadena);

    // Reading

    /// Integers as they are; reals rounded half away from zero and held within
    /// ±2147483647; texts through `texto_a_entero`; others 0.
    int32_t entero() const;
    /// Integers and reals; texts through `texto_a_real_expresion` (formulas); others 0.
    double real() const;
    float flotante() const { return static_cast<float>(real()); }
    bool logico() const { return entero() != 0; }
    uint8_t byte() const { return static_cast<uint8_t>(entero()); }
    int16_t corto() const { return static_cast<int16_t>(entero()); }
    void a_entero(int32_t& v) const { v = entero(); }
    void a_real(double& v) const { v = real(); }
    void a_flotante(float& v) const { v = flotante(); }
    void a_logico(bool& v) const { v = logico(); }
    void a_caracter(char& v) const { v = static_cast<char>(entero()); }
    void a_byte(char& v) const { v = static_cast<char>(entero()); }
    void a_corto(int16_t& v) const { v = corto(); }

    /// The text pointer of a text (null for an empty one), null for other types.
    const char* texto() const { return m_tipo == DATO_TEXTO ? m_valor.texto : nullptr; }
    /// A temporary copy of the text; null when the value is not a text.
    const char* texto_temporal() const;
    /// Copies the text into a buffer of `tam` bytes (cut to fit, always terminated). An empty
    /// value gives ""; another type gives "" and a type error (-1).
    int a_texto(char* buffer, int tam) const;
    /// The first n bytes of the text; a type error for another type or a shorter text.
    int a_memoria(void* buffer, int32_t n) const;
    /// The text into the Cadena (emptied otherwise; a type error for a non-empty value).
    int a_cadena(Cadena& cadena) const;
    /// The text into the list (emptied first; a type error for a non-empty value).
    int a_lis(Clis& lista) const;

    /// 4 for integers, 8 for reals, the length of a text, 0 otherwise.
    int32_t tamano() const;
    /// The address of the value of a number, the text of a text, null otherwise.
    const void* puntero() const;
    /// ALINEA_IZQUIERDA for date-times and texts, ALINEA_DERECHA otherwise.
    int alineacion() const;
    /// 0, |x| < 0.00001, an empty text; empty and unknown values count as zero.
    bool es_cero() const;

    /// Comparisons and sums; the other value is converted to this value's kind.
    bool igual(const Cdato& otro) const;
    bool menor(const Cdato& otro) const;
    Cdato& suma(const Cdato& otro);

    // Converting

    /// Converts in place. Conversions a type cannot reach clear the value; only an unreadable
    /// date fails (-1, value unchanged). With `crudo` texts are read with atol and atof.
    int convierte(uint8_t tipo, bool crudo = false);
    /// The value of type `tipo` read from a text (a text borrowed with `presta`, else copied).
    /// -1 for an unreadable date (value unchanged).
    int de_texto(uint8_t tipo, const char* texto, bool presta = false);
    /// The same from a list's bytes; a text takes the list's block over with `presta`.
    int de_lis(uint8_t tipo, Clis& lista, bool presta = false);
    /// The text the user sees (temporary): with `propios` a real shows its own decimals,
    /// `sin_miles` leaves out the separators, without `ceros` a zero number gives "".
    const char* texto_formato(bool propios, bool sin_miles, bool ceros) const;
    /// The value as a script literal: numbers, or a text between double quotes with
    /// backslashes, quotes and control characters escaped (temporary).
    const char* literal_script() const;
    /// The value as an SQL literal: numbers, or a text between apostrophes with every
    /// apostrophe doubled (always: the flag is kept for callers) (temporary). Values from
    /// outside reach SQL as bound parameters instead.
    const char* literal_sql(bool dobla = true) const;

    // Variant conversions (platform_automation).

    /// The variant cleared and set by type; a truth value is VT_BOOL holding 1. 0.
    int a_variante(Variant& variante) const;
    /// The value of a variant; decimal, currency and 64-bit values convert in full. 0.
    int de_variante(const Variant& variante);
    /// Writes into a Cvariante without clearing it when the type stays. 0.
    int a_variante_conserva(Cvariante& variante) const;

private:
    int error_tipo(const char* destino) const;
    /// The text of a text value as a C string of exactly `longitud` bytes.
    const char* texto_terminado() const;
    void cambia_valor(uint8_t tipo);

    uint8_t m_tipo = DATO_VACIO;
    uint8_t m_prestado = 0;
    int8_t m_decimales = 0;
    uint8_t m_atributo1 = 0;
    uint8_t m_atributo2 = 0;
    int32_t m_longitud = 0;
    union {
        int32_t entero;
        double real;
        char* texto;
    } m_valor{};
};

/// Whether a type is in the integer group {0, 2, 3, 11, 16, 17, 19, 23} or the real group
/// {4, 5, 7}.
bool es_tipo_entero(uint8_t tipo);
bool es_tipo_real(uint8_t tipo);
