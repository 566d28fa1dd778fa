/*
 * Keeps a parametric family's state and runs its cycle of choosing and calculating. Option labels
 * sit in one flat vector, found again through the per-parameter counts, while each parameter holds
 * one choice: 0 unset, n the user's option n, or -n option n deduced as the only one left. calcula
 * drops old results, lets excluye_opciones mark excluded options (from the stored list or by trial
 * runs of the engine), derives the code and has the engine fill the results; valora then prices
 * them through the manager. The state goes from PAR_SIN_CALCULAR to PAR_CALCULADO to PAR_VALORADO,
 * and valora does nothing before PAR_CALCULADO.
 */
#include "app/parametric/Cparametrico.h"

#include <cstdint>
#include <cstdlib>
#include <limits>

#include "app/parametric/gespar.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"

namespace
{

// Returned by texto_opcion for an index out of range, so it can still hand back a reference.
const std::string VACIO_PAR;

} // namespace

// Splits at each '\n', strips trailing CR, blanks and tabs and leading blanks and tabs, and keeps
// only the lines left non-empty; "A|1\r\n  \nB|2 " gives "A|1" and "B|2".
std::vector<std::string> lineas_precio(const std::string& r)
{
    std::vector<std::string> lineas;
    size_t i = 0;
    while (i < r.size()) {
        size_t f = r.find('\n', i);
        if (f == std::string::npos)
            f = r.size();
        std::string l = r.substr(i, f - i);
        while (!l.empty() && (l.back() == '\r' || l.back() == ' ' || l.back() == '\t'))
            l.pop_back();
        size_t a = 0;
        while (a < l.size() && (l[a] == ' ' || l[a] == '\t'))
            ++a;
        if (a < l.size())
            lineas.push_back(l.substr(a));
        // After the last line f is the size, so i passes the end and the loop stops; a final '\n'
        // adds no empty line.
        i = f + 1;
    }
    return lineas;
}

Cparametrico::Cparametrico(gespar* dueno, int32_t carga) : m_dueno(dueno), m_carga(carga) {}

Cparametrico::~Cparametrico() = default;

void Cparametrico::limpia_resultados()
{
    m_resultado = {};
    m_estado = PAR_SIN_CALCULAR;
    m_lineas.clear();
    m_precio = 0;
}

void Cparametrico::limpia()
{
    // m_dueno and m_carga survive, so the same object can be defined again under the same manager.
    limpia_resultados();
    m_programa.clear();
    m_motor.reset();
    m_tipo_motor = MOTOR_NINGUNO;
    m_etiquetas.clear();
    m_textos_opciones.clear();
    m_num_opciones.clear();
    m_elecciones.clear();
    m_excluidas.clear();
    m_lista.clear();
    m_tipo_lista = LISTA_NINGUNA;
    m_lista_cargada = false;
    m_ide = 0;
    m_codigo.clear();
}

int Cparametrico::agrega_parametro(const std::string& etiqueta,
                                   const std::vector<std::string>& opciones)
{
    if (parametros() >= PAR_MAX_PARAMETROS)
        return error_mensaje("%s (%s: %d)", LEN("Demasiados parámetros en la familia"),
                             etiqueta.c_str(), PAR_MAX_PARAMETROS);
    if (opciones.empty())
        return error_mensaje("%s (%s)", LEN("Parámetro sin opciones"), etiqueta.c_str());
    if (opciones.size() > static_cast<size_t>(PAR_MAX_OPCIONES))
        return error_mensaje("%s (%s: %d>%d)", LEN("Demasiadas opciones en el parámetro"),
                             etiqueta.c_str(), static_cast<int>(opciones.size()), PAR_MAX_OPCIONES);
    // Labels go into one flat vector that indice_opcion reads by summing the counts of earlier
    // parameters, so these three pushes must stay in step.
    m_etiquetas.push_back(etiqueta);
    m_num_opciones.push_back(static_cast<int32_t>(opciones.size()));
    m_textos_opciones.insert(m_textos_opciones.end(), opciones.begin(), opciones.end());
    return 0;
}

void Cparametrico::pon_motor(std::unique_ptr<Cmotor_par> motor, int32_t tipo)
{
    m_motor = std::move(motor);
    // A null engine leaves the kind MOTOR_NINGUNO whatever tipo says.
    m_tipo_motor = m_motor ? tipo : MOTOR_NINGUNO;
}

int Cparametrico::define(const std::string& programa)
{
    return m_motor ? m_motor->define(programa) : 0;
}

void Cparametrico::prepara_opciones()
{
    // Every choice 0 (unset) and every option open.
    m_elecciones.assign(m_etiquetas.size(), 0);
    m_excluidas.assign(m_textos_opciones.size(), 0);
}

int Cparametrico::opciones(int p) const
{
    return p >= 0 && p < parametros() ? m_num_opciones[static_cast<size_t>(p)] : 0;
}

int Cparametrico::max_opciones() const
{
    int m = 0;
    for (int32_t n : m_num_opciones)
        m = n > m ? n : m;
    return m;
}

bool Cparametrico::opcion_valida(int p, int o) const
{
    return p >= 0 && p < parametros() && o >= 0 && o < opciones(p);
}

int Cparametrico::indice_opcion(int p, int o) const
{
    // Offset of the parameter's first option plus o: counts {3,2,4}, p=2, o=1 give 3+2+1=6. p and
    // o are not checked here, so callers validate them first.
    int i = o;
    for (int k = 0; k < p; ++k)
        i += m_num_opciones[static_cast<size_t>(k)];
    return i;
}

const std::string& Cparametrico::texto_opcion(int indice) const
{
    if (indice < 0 || static_cast<size_t>(indice) >= m_textos_opciones.size())
        return VACIO_PAR;
    return m_textos_opciones[static_cast<size_t>(indice)];
}

int64_t Cparametrico::combinaciones() const
{
    int64_t n = 1;
    for (int32_t k : m_num_opciones) {
        // Checked before multiplying so the product can't overflow; counts {3,2,4} give 24.
        if (n > std::numeric_limits<int64_t>::max() / (k > 0 ? k : 1))
            return std::numeric_limits<int64_t>::max();
        n *= k;
    }
    return n;
}

void Cparametrico::pon_combinacion(int64_t n)
{
    m_elecciones.resize(m_etiquetas.size());
    // Mixed-radix digits taken from the last parameter, stored as 1-based choices: with counts
    // {3,2,4}, n=13 gives digits 1,1,1 (1*8+1*4+1=13), so choices {2,2,2}.
    for (int p = parametros() - 1; p >= 0; --p) {
        const int32_t k = m_num_opciones[static_cast<size_t>(p)];
        m_elecciones[static_cast<size_t>(p)] = static_cast<int32_t>(n % k) + 1;
        n /= k;
    }
}

int Cparametrico::pon_opciones(const std::vector<int32_t>& elecciones)
{
    if (elecciones.size() != m_etiquetas.size())
        return error_mensaje("%s", LEN("Número de parámetros incorrecto"));
    for (int p = 0; p < parametros(); ++p) {
        // The absolute value lets deduced (negative) choices through; 0 stays unset.
        const int32_t v = std::abs(elecciones[static_cast<size_t>(p)]);
        if (v > opciones(p))
            return error_mensaje("%s\n('%s': %d>%d)", LEN("Número de opciones incorrectas"),
                                 etiqueta(p).c_str(), v, opciones(p));
    }
    // Copied only after every value passed, so a refused list leaves the old choices.
    m_elecciones = elecciones;
    return calcula(0);
}

bool Cparametrico::excluida(int p, int o) const
{
    // An option that doesn't exist counts as excluded; before prepara_opciones the flags are empty
    // and nothing is excluded.
    if (!opcion_valida(p, o))
        return true;
    const size_t i = static_cast<size_t>(indice_opcion(p, o));
    return i < m_excluidas.size() && m_excluidas[i] != 0;
}

int Cparametrico::estado_opcion(int p, int o) const
{
    // 0 not available, 2 chosen by the user, 3 deduced as the only one left, 1 free.
    if (!opcion_valida(p, o) || excluida(p, o))
        return 0;
    const int32_t e = m_elecciones[static_cast<size_t>(p)];
    if (e == o + 1)
        return 2;
    if (e == -(o + 1))
        return 3;
    return 1;
}

int Cparametrico::alterna_opcion(int p, int o)
{
    if (!opcion_valida(p, o))
        return 1;
    if (excluida(p, o))
        return 0;
    int32_t& e = m_elecciones[static_cast<size_t>(p)];
    // A second click on the chosen option unsets it, except in the global family (ide 1), whose
    // parameters always keep a choice.
    if (e == o + 1 && !es_global())
        e = 0;
    else
        e = o + 1;
    return calcula(0);
}

std::string Cparametrico::codigo_derivado() const
{
    std::string c = m_codigo;
    for (int32_t e : m_elecciones) {
        // Deduced choices give their letter too; a 0 choice has no letter, which yields an empty
        // code.
        const char l = letra_de_opcion(std::abs(e));
        if (!l)
            return {};
        c += l;
    }
    return c;
}

int Cparametrico::decodifica(const std::string& codigo)
{
    if (!m_motor)
        return 0;
    // The engine decodes first; only its PAR_SIN_DECODIFICAR answer leaves the job to the letters
    // below.
    const int r = m_motor->decodifica(codigo);
    if (r != PAR_SIN_DECODIFICAR)
        return r;
    std::string letras = codigo;
    const size_t n = static_cast<size_t>(parametros());
    // Either just the letters or the family code plus the letters; only the length is compared and
    // the leading part is cut off, so with a 3-letter family code and 2 parameters "ABCbd" leaves
    // "bd".
    if (letras.size() != n) {
        if (letras.size() != m_codigo.size() + n)
            return error_mensaje("%s (%s[%d]<>%s)", LEN("Código derivado incorrecto"),
                                 m_codigo.c_str(), parametros(), codigo.c_str());
        letras = letras.substr(m_codigo.size());
    }
    std::vector<int32_t> e(n);
    for (size_t p = 0; p < n; ++p) {
        const int32_t o = opcion_de_letra(letras[p]);
        if (o < 1 || o > opciones(static_cast<int>(p)))
            return error_mensaje("%s\n('%s': %d>%d)", LEN("Número de opciones incorrectas"),
                                 etiqueta(static_cast<int>(p)).c_str(), o,
                                 opciones(static_cast<int>(p)));
        e[p] = o;
    }
    // Choices change only when every letter names an existing option.
    m_elecciones = std::move(e);
    return 0;
}

int Cparametrico::calcula_codigo(const std::string& codigo)
{
    if (const int r = decodifica(codigo))
        return r;
    return calcula(0);
}

int Cparametrico::calcula(int modo)
{
    // Results of an earlier run go first, so a failure below never leaves stale ones.
    if (m_estado != PAR_SIN_CALCULAR)
        limpia_resultados();
    if (m_elecciones.size() != m_etiquetas.size())
        prepara_opciones();
    // Global parameters always carry a value: unset ones take option 1.
    if (es_global())
        for (int32_t& e : m_elecciones)
            if (e < 1)
                e = 1;
    if (const int r = excluye_opciones())
        return r;
    // Mode 0 returns 0 quietly, state still PAR_SIN_CALCULAR, while any parameter is unset; a
    // parameter deduced by excluye_opciones is negative and doesn't block.
    if (modo == 0)
        for (int32_t e : m_elecciones)
            if (e == 0)
                return 0;
    // Set before the engine runs, as the engine takes the code from the results.
    m_resultado.codigo = codigo_derivado();
    if (m_motor)
        if (const int r = m_motor->calcula(0))
            return r;
    // The manager's unit for the concept ide fills in when the engine gave none.
    if (m_resultado.unidad.empty() && m_dueno)
        m_resultado.unidad = m_dueno->unidad_concepto(m_ide);
    m_estado = PAR_CALCULADO;
    return 0;
}

void Cparametrico::marca(int p, int o, bool excluida)
{
    // A stored row may name an option the parameter no longer has.
    if (!opcion_valida(p, o))
        return;
    const size_t i = static_cast<size_t>(indice_opcion(p, o));
    if (i < m_excluidas.size())
        m_excluidas[i] = excluida ? 1 : 0;
}

void Cparametrico::pon_lista(int32_t tipo, std::vector<int8_t> lista)
{
    // Marks the list loaded even when it is empty; hay_lista reports this flag.
    m_tipo_lista = tipo;
    m_lista = std::move(lista);
    m_lista_cargada = true;
}

int Cparametrico::excluye_opciones()
{
    // Nothing without carga, nor when a list kind is set but its bytes are missing.
    if (!m_carga || (m_tipo_lista != LISTA_NINGUNA && m_lista.empty()))
        return 0;
    const int np = parametros();
    if (m_excluidas.size() != m_textos_opciones.size())
        m_excluidas.assign(m_textos_opciones.size(), 0);
    std::fill(m_excluidas.begin(), m_excluidas.end(), 0);
    int sin_elegir = 0;
    // Deduced choices go back to unset so the deduction is redone from the user's choices alone.
    for (int32_t& e : m_elecciones) {
        if (e < 0)
            e = 0;
        if (e == 0)
            ++sin_elegir;
    }
    // The list holds rows of one byte per parameter, each a 0-based option; a partial last row is
    // ignored.
    const size_t filas = np ? m_lista.size() / static_cast<size_t>(np) : 0;
    auto byte = [&](size_t fila, int p) {
        return m_lista[fila * static_cast<size_t>(np) + static_cast<size_t>(p)];
    };
    // Valid list: all options start excluded, and an option is reopened when some row holds it and
    // agrees with every other parameter the user chose; row {0,1} with choice 1 (byte 0) on
    // parameter 0 reopens option 1 (0-based) of parameter 1.
    if (m_tipo_lista == LISTA_VALIDAS) {
        std::fill(m_excluidas.begin(), m_excluidas.end(), 1);
        for (size_t f = 0; f < filas; ++f)
            for (int q = 0; q < np; ++q) {
                bool coincide = true;
                for (int k = 0; k < np && coincide; ++k)
                    if (k != q && elegida_por_usuario(k) &&
                        m_elecciones[static_cast<size_t>(k)] != byte(f, k) + 1)
                        coincide = false;
                if (coincide && opcion_valida(q, byte(f, q)))
                    marca(q, byte(f, q), false);
            }
    } else if (m_tipo_lista == LISTA_INVALIDAS) {
        // Invalid list: completas is the number of combinations left with q=j under the user's
        // choices, the product of the other unchosen parameters' counts; when as many matching
        // rows list q=j, option j is excluded. A row listed twice counts twice.
        for (int q = 0; q < np; ++q) {
            int64_t completas = 1;
            for (int k = 0; k < np; ++k)
                if (k != q && !elegida_por_usuario(k))
                    completas *= opciones(k);
            for (int j = 0; j < opciones(q); ++j) {
                int64_t n = 0;
                for (size_t f = 0; f < filas; ++f) {
                    if (byte(f, q) != j)
                        continue;
                    bool coincide = true;
                    for (int k = 0; k < np && coincide; ++k)
                        if (k != q && elegida_por_usuario(k) &&
                            m_elecciones[static_cast<size_t>(k)] != byte(f, k) + 1)
                            coincide = false;
                    n += coincide;
                }
                if (n >= completas)
                    marca(q, j, true);
            }
        }
    } else if (m_tipo_lista == LISTA_RESTRICCIONES) {
        // Restriction rows: byte t 0 sets no condition, t>0 means option t, t<0 any option but -t.
        // A row fires for each chosen q meeting its condition and excludes, on every other
        // parameter, option d (d>0) or all but option -d (d<0); row {2,-3,0} with choice 2 on
        // parameter 0 leaves parameter 1 only its option 3.
        for (size_t f = 0; f < filas; ++f)
            for (int q = 0; q < np; ++q) {
                if (!elegida_por_usuario(q))
                    continue;
                const int c = m_elecciones[static_cast<size_t>(q)];
                const int t = byte(f, q);
                if (t == 0 || !(t == c || (t < 0 && c != -t)))
                    continue;
                for (int i = 0; i < np; ++i) {
                    const int d = byte(f, i);
                    if (i == q || d == 0)
                        continue;
                    if (d > 0)
                        marca(i, d - 1, true);
                    else
                        for (int o = 0; o < opciones(i); ++o)
                            if (o != -d - 1)
                                marca(i, o, true);
                }
            }
    } else if (m_motor && sin_elegir <= 1) {
        for (int p = 0; p < np; ++p) {
            if (sin_elegir == 1 && m_elecciones[static_cast<size_t>(p)] != 0)
                continue;
            const int32_t guardada = m_elecciones[static_cast<size_t>(p)];
            for (int o = 0; o < opciones(p); ++o) {
                m_elecciones[static_cast<size_t>(p)] = o + 1;
                // The trial code goes into the results because the engine reads it from there.
                m_resultado.codigo = codigo_derivado();
                const int r = m_motor->calcula(1);
                if (r < 0) {
                    m_elecciones[static_cast<size_t>(p)] = guardada;
                    return r;
                }
                if (r)
                    marca(p, o, true);
            }
            m_elecciones[static_cast<size_t>(p)] = guardada;
        }
        // The trial runs wrote into the results; they are cleared so none passes for a real
        // calculation.
        m_resultado = {};
    }
    // A user's choice always stays available even if the list excluded it; an unset parameter with
    // exactly one option left takes it as a deduced (negative) choice.
    for (int p = 0; p < np; ++p) {
        if (elegida_por_usuario(p)) {
            marca(p, m_elecciones[static_cast<size_t>(p)] - 1, false);
            continue;
        }
        int libre = -1, n = 0;
        for (int o = 0; o < opciones(p); ++o)
            if (!excluida(p, o)) {
                libre = o;
                ++n;
            }
        if (n == 1)
            m_elecciones[static_cast<size_t>(p)] = -(libre + 1);
    }
    return 0;
}

std::string Cparametrico::variable(const char* nombre)
{
    return m_motor ? m_motor->variable(nombre) : std::string();
}

int Cparametrico::valora(gespar& gestor)
{
    // Only a calculated family is priced; once priced, a second call returns 0 and changes
    // nothing.
    if (m_estado != PAR_CALCULADO)
        return 0;
    const std::string& r = m_resultado.precio;
    // Without '|' the result is a plain number.
    if (r.find('|') == std::string::npos) {
        m_precio = std::atof(r.c_str());
        m_lineas.clear();
        m_estado = PAR_VALORADO;
        return 0;
    }
    std::vector<std::string> lineas = lineas_precio(r);
    Cparfam cache(gestor);
    double total = 0;
    // Each "code|yield[|factor]" line is priced by the manager with a fresh family cache; a
    // failure sends the state back to PAR_SIN_CALCULAR, and on success the lines and the total
    // become m_lineas and the price.
    if (const int e = gestor.precio_descompuesto(lineas, total, 0, cache, false)) {
        m_estado = PAR_SIN_CALCULAR;
        return e;
    }
    m_lineas = std::move(lineas);
    m_precio = total;
    m_estado = PAR_VALORADO;
    return 0;
}

std::string Cparametrico::lista_combinaciones() const
{
    if (m_tipo_lista == LISTA_NINGUNA || m_lista.empty() || m_etiquetas.empty())
        return {};
    std::string t = formatea("Tipo:%d\n", m_tipo_lista);
    const size_t np = m_etiquetas.size();
    // Rows of one signed byte per parameter; kind 1 with rows {0,2} gives "Tipo:1\n0;2;\n". A
    // partial last row is left out.
    for (size_t f = 0; f + np <= m_lista.size(); f += np) {
        for (size_t k = 0; k < np; ++k)
            t += formatea("%d;", m_lista[f + k]);
        t += '\n';
    }
    return t;
}
