// The creator that the control registry calls for each of the framework's own controls.
#pragma once
#include <cstdint>
#include <memory>

class Ccontenedor;
class Ccontrol;

/// A new control of class T created in `padre`; null (nothing kept) when its crea fails. The
/// control goes to the caller.
template <class T>
Ccontrol* nuevo_control(Ccontenedor* padre, std::int32_t id, const char* letras, const char* titulo)
{
    auto c = std::make_unique<T>();
    return c->crea(padre, id, letras, titulo) == 0 ? c.release() : nullptr;
}
