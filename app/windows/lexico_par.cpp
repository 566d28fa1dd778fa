/*
 * Colours program text in a QScintilla editor. `estilos_sentencias` scans the text once and gives
 * one style byte for each input byte, using a start-of-line flag. The custom lexer backs its range
 * up to the start of a line, asks for those style bytes and hands them to Scintilla as runs of
 * equal styles. `pon_programa_editor` picks the editor's script colouring for programs beginning
 * with "js" and installs this lexer for any other text.
 */
#include "app/windows/lexico_par.h"

#include <QByteArray>
#include <QColor>
#include <QFont>

#include <Qsci/qscilexercustom.h>
#include <Qsci/qsciscintilla.h>

#include "framework/ui/editor.h"

namespace
{

// Only ASCII letters count, so a byte above 127 (an accented 1252 letter or part of a UTF-8
// sequence) after "$" or "%" does not start a reference.
bool letra_referencia(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The statement language's lexer: restyles whole lines from the first one touched.
class Clexico_sentencias : public QsciLexerCustom
{
public:
    explicit Clexico_sentencias(QObject* padre) : QsciLexerCustom(padre)
    {
        QFont letra("Courier", 10);
        letra.setStyleHint(QFont::Monospace);
        setDefaultFont(letra);
        // One font for each style number 0 to 3, the four values of Cestilo_sentencia.
        for (int i = 0; i <= 3; ++i)
            setFont(letra, i);
        setColor(Qt::black, 0);
        setColor(QColor(0, 128, 0), static_cast<int>(Cestilo_sentencia::comentario));
        setColor(QColor(255, 0, 0), static_cast<int>(Cestilo_sentencia::referencia));
        setColor(QColor(0, 0, 255), static_cast<int>(Cestilo_sentencia::clave));
    }
    const char* language() const override { return "Parametrico"; }
    QString description(int estilo) const override
    {
        switch (estilo) {
        case 0:
            return QStringLiteral("Normal");
        case 1:
            return QStringLiteral("Comentario");
        case 2:
            return QStringLiteral("Referencia");
        case 3:
            return QStringLiteral("Clave");
        default:
            return {};
        }
    }
    void styleText(int inicio, int fin) override
    {
        QsciScintilla* e = editor();
        if (!e || fin <= inicio)
            return;
        // Restyling starts at the beginning of the line that holds `inicio`, because the keyword
        // rule only fires when the scan begins at a line start.
        const long linea = e->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION,
                                            static_cast<unsigned long>(inicio));
        inicio = static_cast<int>(e->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE,
                                                   static_cast<unsigned long>(linea)));
        const QByteArray b = e->bytes(inicio, fin);
        const std::string estilos =
            estilos_sentencias(std::string(b.constData(), static_cast<size_t>(fin - inicio)));
        startStyling(inicio);
        size_t i = 0;
        // Consecutive equal styles go out as one run: styles K,K,K,N,N give setStyling(3, clave)
        // then setStyling(2, normal).
        while (i < estilos.size()) {
            size_t j = i;
            while (j < estilos.size() && estilos[j] == estilos[i])
                ++j;
            setStyling(static_cast<int>(j - i), static_cast<int>(estilos[i]));
            i = j;
        }
    }
};

} // namespace

std::string estilos_sentencias(const std::string& t)
{
    constexpr char N = static_cast<char>(Cestilo_sentencia::normal);
    constexpr char C = static_cast<char>(Cestilo_sentencia::comentario);
    constexpr char R = static_cast<char>(Cestilo_sentencia::referencia);
    constexpr char K = static_cast<char>(Cestilo_sentencia::clave);
    // Bytes that no rule claims stay normal.
    std::string s(t.size(), N);
    size_t i = 0;
    bool inicio_linea = true;
    while (i < t.size()) {
        const char c = t[i];
        if (c == '\n' || c == '\r') {
            inicio_linea = true;
            ++i;
            continue;
        }
        if (inicio_linea && c == '\\') {
            // The first "\...\" part of the line.
            const size_t f = t.find_first_of("\\\n", i + 1);
            const size_t hasta = f != std::string::npos && t[f] == '\\' ? f + 1 : i + 1;
            for (size_t k = i; k < hasta; ++k)
                s[k] = K;
            i = hasta;
            inicio_linea = false;
            continue;
        }
        inicio_linea = false;
        if (c == '#') {
            while (i < t.size() && t[i] != '\n' && t[i] != '\r')
                s[i++] = C;
            continue;
        }
        if ((c == '$' || c == '%') && i + 1 < t.size() && letra_referencia(t[i + 1])) {
            s[i] = s[i + 1] = R;
            i += 2;
            if (i < t.size() && t[i] == '(') {
                const size_t f = t.find_first_of(")\n", i);
                // "$A(3)" styles all five bytes as a reference; an index whose ")" does not come
                // before the newline leaves only "$A" styled.
                const size_t hasta = f != std::string::npos && t[f] == ')' ? f + 1 : i;
                for (; i < hasta; ++i)
                    s[i] = R;
            }
            continue;
        }
        ++i;
    }
    return s;
}

void pon_programa_editor(Ceditor& editor, const std::string& programa)
{
    // A text shorter than two bytes, or empty, never matches and gets the statement colouring.
    const bool guion = programa.compare(0, 2, "js") == 0;
    QsciScintilla* s = editor.codigo();
    if (guion || !s) {
        (void)editor.pon_codigo(EDITOR_GUION);
    } else if (!dynamic_cast<Clexico_sentencias*>(s->lexer())) {
        QsciLexer* antes = s->lexer();
        s->setLexer(new Clexico_sentencias(s));
        // The replaced lexer is released only after `setLexer` has switched to the new one.
        if (antes)
            antes->deleteLater();
    }
    // The editable state is read before the text is set and written back afterwards, so the call
    // leaves it as it found it.
    const bool editable = editor.editable();
    (void)editor.pon_texto(programa.c_str());
    (void)editor.pon_editable(editable ? 1 : 0);
}
