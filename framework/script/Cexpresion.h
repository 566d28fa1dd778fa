// The program's own formula language: a context of named variables and a stack of typed
// values on which formulas are evaluated, with two hooks through which its owner adds
// names and functions. Texts are 1252. Depends on framework/core only; no Qt.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "framework/core/lis.h"

class Cdato;

/// Longest variable name; longer names are cut (or refused in strict mode).
constexpr int EXP_LARGO_NOMBRE = 13;
/// Most dimensions of an array, and the largest size of one.
constexpr int EXP_DIMENSIONES = 5;
constexpr int EXP_TAMANO_MAXIMO = 32766;
/// Longest text value (bytes): a longer result fails with "Texto demasiado largo" instead
/// of growing until memory runs out.
constexpr int EXP_TEXTO_MAXIMO = 4 * 1024 * 1024;

/// Status of a failure whose message has been recorded as the last error.
constexpr int EXP_FALLO = -1;
/// `funcion_interna`: an argument could not be taken (the caller adds the function's name).
constexpr int EXP_FALLO_ARGUMENTO = 1;
/// Hooks: the name or function is not the owner's.
constexpr int EXP_NO_ES_MIO = 1;

/// Number syntax of `formato_numeros`.
constexpr uint8_t EXP_REGIONAL = 0;         // regional decimal and list separators
constexpr uint8_t EXP_PUNTO_COMA = 1;       // "." and ","
constexpr uint8_t EXP_PUNTO_DOS_PUNTOS = 2; // "." and ":"

/// One variable or one stack value. Kinds: 'i' int32, 'd' real with decimals, 's' owned
/// text (null reads as empty), 'I', 'D', 'S' arrays of them in one owned row-major block,
/// 0 no value. A record owns its text or block; records are copied with memcpy by the lists.
struct Cvalexp {
    char nombre[EXP_LARGO_NOMBRE + 1]; // variable it is or came from; "" for none
    char tipo;
    int8_t decimales; // of a real; -1 when not set
    /// An array's sizes, ending at the first 0; on the stack, an element's 0-based indices.
    uint16_t dimensiones[EXP_DIMENSIONES];
    union {
        int32_t entero;
        double real;
        char* texto;
        void* bloque;
    } valor;
};

/// Context of the formula language. Statuses: 0, or nonzero after recording the message as
/// the last error. Stack positions: >= 0 from the bottom, < 0 from the top (-1 the top).
class Cexpresion
{
public:
    Cexpresion();
    virtual ~Cexpresion();
    Cexpresion(const Cexpresion&) = delete;
    Cexpresion& operator=(const Cexpresion&) = delete;

    /// Outside functions: asked for a call that is no built-in, its `argumentos` values on top
    /// of the stack (the last on top). A hook that knows the name removes them, pushes one
    /// result and answers 0; EXP_NO_ES_MIO when the name is not its own; any other value for
    /// a failure it has recorded. The default knows none.
    virtual int funcion_externa(char* nombre, int argumentos);
    /// Outside names: asked first for every plain name of a formula (without sign or '!').
    /// To supply a value push exactly one and answer 0; -1 is a recorded failure; anything
    /// else lets the variable of that name be used. The default answers EXP_NO_ES_MIO.
    virtual int variable_externa(const char* nombre);

    // Evaluation

    /// Evaluates the statements of a text (one per line), leaving their values on the stack.
    /// An allocation failure is recorded as "Error memoria".
    [[nodiscard]] int calcula(const char* texto);
    /// `calcula`, then the top value taken as a flag, integer, real, text. Outputs are zeroed
    /// first; a failure to take the result records "<message> (<text>)".
    [[nodiscard]] int evalua_logico(const char* texto, bool& valor);
    [[nodiscard]] int evalua_entero(const char* texto, int32_t& valor);
    [[nodiscard]] int evalua_doble(const char* texto, double& valor, int* decimales = nullptr);
    /// At most tam - 1 characters, always terminated; the buffer is emptied on failure.
    [[nodiscard]] int evalua_texto_buffer(const char* texto, char* buffer, int tam);
    /// The text into a one-byte list.
    [[nodiscard]] int evalua_texto(const char* texto, Clis& valor);

    /// One statement or sub-expression, in place: the text is split by writing zeros that
    /// are put back. Pushes its values; an empty text pushes nothing.
    [[nodiscard]] int analiza_expresion(char* texto);
    /// The binary operator or assignment at texto[posicion].
    [[nodiscard]] int evalua_operador(char* texto, int posicion);
    /// Calls a function on the top `argumentos` values; a leading '!' negates the result.
    [[nodiscard]] int llama_funcion(char* nombre, int argumentos);
    /// Runs a built-in (the name is lowered in place) or asks `funcion_externa`. 0;
    /// EXP_FALLO_ARGUMENTO when an argument could not be taken; another value for a failure
    /// with its own message.
    [[nodiscard]] int funcion_interna(char* nombre, int argumentos);

    // Variables

    /// 1-based position of the variable of that name (case counts); 0 when there is none.
    int busca_variable(const char* nombre) const;
    /// Finds or creates the variable; its 0-based position in *posicion (when given).
    [[nodiscard]] int variable(const char* nombre, int* posicion = nullptr);
    /// Find or create the variable and give it a value (an empty text is stored as null).
    [[nodiscard]] int pon_entero(const char* nombre, int32_t valor, int* posicion = nullptr);
    [[nodiscard]] int pon_doble(const char* nombre, double valor, int decimales,
                                int* posicion = nullptr);
    [[nodiscard]] int pon_texto(const char* nombre, const char* texto, int* posicion = nullptr);
    /// A variable's value converted, without changing it. Outputs zeroed first.
    [[nodiscard]] int lee_logico(const char* nombre, bool& valor);
    [[nodiscard]] int lee_entero(const char* nombre, int32_t& valor);
    /// Decimals -1 for an integer.
    [[nodiscard]] int lee_doble(const char* nombre, double& valor, int* decimales = nullptr);
    [[nodiscard]] int lee_texto_buffer(const char* nombre, char* buffer, int tam);
    [[nodiscard]] int lee_texto(const char* nombre, Clis& valor);
    /// The kind letter of a variable (0 when it has no value); -1 when there is none.
    int tipo_variable(const char* nombre);
    int numero_variables() const { return m_variables.numero(); }
    /// The record of the variable at a 0-based position; null outside the list.
    const Cvalexp* dato_variable(int posicion) const;

    // Stack

    int numero_pila() const { return m_pila.numero(); }
    /// The kind letter at a position; -1 outside the stack.
    int tipo_pila(int posicion) const;
    /// The record at a position; null outside the stack.
    const Cvalexp* dato_pila(int posicion) const;
    /// Releases and removes the value at a position.
    [[nodiscard]] int quita_pila(int posicion);
    /// Convert the value at a position and remove it. Outputs zeroed first (flag false, 0,
    /// empty text, decimals -1); on failure the stack is left as it was.
    [[nodiscard]] int saca_logico(bool& valor, int posicion = -1);
    [[nodiscard]] int saca_entero(int32_t& valor, int posicion = -1);
    [[nodiscard]] int saca_doble(double& valor, int posicion = -1, int* decimales = nullptr);
    [[nodiscard]] int saca_texto_buffer(char* buffer, int tam, int posicion = -1);
    [[nodiscard]] int saca_texto(Clis& valor, int posicion = -1);
    [[nodiscard]] int saca_dato(Cdato& valor, int posicion = -1);
    /// Push a value (unnamed). With `escala` and `unidades` 1 or 2 a real is divided by
    /// 1000 or 1000000 and gets 0 decimals. A text is copied (null stays null).
    [[nodiscard]] int apila_entero(int32_t valor);
    [[nodiscard]] int apila_doble(double valor, int decimales = -1, bool escala = false);
    [[nodiscard]] int apila_texto(const char* texto);
    /// Integers and times as integers, reals with their decimals, anything else as its text.
    [[nodiscard]] int apila_dato(const Cdato& dato);

    void limpia_variables();
    void limpia_pila();
    /// Both.
    void limpia();

    // Behaviour, set by the owner.

    /// EXP_REGIONAL, EXP_PUNTO_COMA or EXP_PUNTO_DOS_PUNTOS.
    uint8_t formato_numeros = EXP_REGIONAL;
    /// A name that is no variable is not created.
    uint8_t sin_creacion = 0;
    /// Array indices written in formulas count from 1.
    uint8_t indices_base1 = 0;
    /// Kind mismatches fail, names are limited to 13 characters, every list element and
    /// assigned value is one value, and only a few built-ins exist.
    uint8_t estricto = 0;
    /// One-byte list that receives a line per evaluation, or null.
    Clis* traza = nullptr;
    /// Nonzero: `calcula` keeps the values of earlier evaluations (set while a hook runs).
    int conserva_pila = 0;
    /// Scale of `apila_doble`'s flag: 1 thousandths, 2 millionths.
    int unidades = 0;

    /// The decimal and list separators of `formato_numeros`.
    char sep_decimal() const;
    char sep_lista() const;

private:
    Cvalexp* registro_pila(int indice) { return m_pila.elemento<Cvalexp>(indice); }
    Cvalexp* registro_variable(int indice) { return m_variables.elemento<Cvalexp>(indice); }
    /// Absolute index of a stack position, or -1 after recording "No hay datos en la pila".
    int indice_pila(int posicion) const;
    /// Removes the record at an absolute index, releasing what it owns.
    void quita(int indice);
    /// Removes the record at an absolute index without releasing (its value moved out).
    void suelta(int indice);
    int apila(const Cvalexp& v);

    // Conversions shared by the taking and the reading operations; `lectura` selects the
    // reading operations' messages and their shortest form of reals.
    int a_logico(const Cvalexp& v, bool& valor, bool lectura) const;
    int a_entero(const Cvalexp& v, int32_t& valor, bool lectura) const;
    int a_doble(const Cvalexp& v, double& valor, int* decimales, bool lectura) const;
    /// Into *texto: the record's own text (borrowed, *propio false) or a temporary text.
    int a_texto(const Cvalexp& v, const char*& texto, bool lectura) const;
    int error_tipo(const Cvalexp& v, bool lectura) const;
    const Cvalexp* variable_leida(const char* nombre);

    int variable_en_texto(char* nombre, int* posicion);
    int pon_valor(const char* nombre, const Cvalexp& v, int* posicion);
    void escribe_traza(const char* texto, int estado);
    int calcula_lineas(const char* texto); // calcula without its allocation-failure guard
    int apila_copia_variable(int indice);

    /// analiza_expresion of a text outside the current table of closers: builds its table
    /// (keeping an outer one, of a hook's nested evaluation) for the time of the parse.
    int analiza_con_cierres(char* texto);
    /// The closer of the quote or bracket at p: from the table, or searched (strcie).
    char* cierre_grupo(char* p);
    int analiza_primario(char* texto, char* grupo, char* cierre);
    int analiza_si(char* argumentos, char* cierre);
    int analiza_declaracion(char* texto, char* grupo, char* cierre);
    int analiza_elemento(char* texto, char* grupo, char* cierre);
    int analiza_nombre(char* texto);
    int aplica_prefijo(char prefijo, const char* texto);

    int asigna(char* texto, int n0, int n1);
    int asigna_elemento(char* texto, int n0, int ivar);
    int asigna_matriz(char* texto, int n1, int ivar);
    int opera_textos(char op, int n0, int n1, const char* texto);
    int opera_texto_numero(char op, int n0, int n1, const char* texto);
    int opera_enteros(char op, int n0, int n1, const char* texto);
    int opera_reales(char op, int n0, int n1, const char* texto);
    int variable_compuesta(int n0, const char* texto);

    Clis m_variables{sizeof(Cvalexp)};
    Clis m_pila{sizeof(Cvalexp)};
    int m_profundidad = 0; // nesting of analiza_expresion, against runaway recursion
    // The statement being parsed and, per byte, the offset of the closer of the group that
    // opens there (-1 for none): each group is matched once, not again at every level.
    char* m_base = nullptr;
    std::size_t m_largo = 0;
    std::vector<int32_t> m_cierres;
};

/// Installs the formula evaluator behind the core's `texto_a_real_expresion` (a number typed
/// as a formula is evaluated as a real in a fresh regional context). Linking this module
/// installs it too; the framework's start-up calls it all the same.
void inicia_formulas();

/// Releases what a record owns (text, block, array texts) and leaves it without value.
void libera_valor(Cvalexp& v);
/// Number of dimensions of a record (its sizes up to the first 0).
int numero_dimensiones(const Cvalexp& v);
