// The program on the session bus: one well-known name, the main frame's messages as
// methods, and a factory of automation objects, one per client, each released when its
// client leaves the bus. Only peers of the same user are answered. In a run started by
// activation the program ends 5 s after its last object goes, unless the close-when-idle
// flag is cleared or the user opened a window.
#pragma once
#include <QDBusContext>
#include <QDBusObjectPath>
#include <QObject>
#include <QTimer>
#include <cstdint>
#include <map>

class QDBusServiceWatcher;

/// The close-when-idle flag (1 initially): automation's `SeCierra`; closing the frame sets it.
extern uint8_t cierra_sin_uso;
/// Set when the user opened a window in an activated run: idleness then never ends it.
extern bool ventana_de_usuario;

class Cservicio_bus : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.cubrel.Cubrel1")
public:
    /// `activado`: the run was started by the bus.
    explicit Cservicio_bus(bool activado, QObject* padre = nullptr);
    ~Cservicio_bus() override;
    /// Registers the object and asks for the name. False when the bus or the name is taken.
    bool publica();
    int objetos() const { return static_cast<int>(m_objetos.size()); }
    /// The idle wait in milliseconds (5000).
    static constexpr int ESPERA_OCIOSA = 5000;

public slots:
    /// A new automation object for the caller; its path.
    QDBusObjectPath Crea();
    /// A new automation object owned by the bus client `cliente` (a unique or well-known
    /// name of the same user), released when that client leaves the bus: a shell script
    /// whose every call is a new connection keeps its object through a helper process.
    QDBusObjectPath CreaPara(const QString& cliente);
    /// Releases an object of the caller.
    void Libera(const QDBusObjectPath& objeto);
    void RunAutoArq();
    /// Opens `base` (when another) in the first document window and shows `codigo`.
    void SetActual(const QString& base, const QString& codigo);
    /// "WM_CUBREL_GETACTUAL", the database, and with a current concept its code, unit,
    /// summary, price and the process id; lines end CR LF. Also put on the clipboard.
    QString GetActual();
    void Raise();
    void Lower();
    void UpdateState(int estado);
    /// "file function args..." run on the first document window's project.
    void ForwardCall(const QString& texto);

private:
    bool admite();
    QDBusObjectPath crea_para(const QString& dueno);
    void suelta(const QString& dueno);
    void revisa_ocio();
    bool m_activado;
    uint32_t m_siguiente = 1;
    std::map<QString, QString> m_objetos; // object path -> owning client
    QDBusServiceWatcher* m_vigia = nullptr;
    QTimer m_ocio;
};
