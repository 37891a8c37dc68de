#pragma once

namespace Quillfen::Fsm {

class FSM;

// Exposes an object's machine, for a debugging view on the same object.
class IFsmContainer {
public:
    virtual ~IFsmContainer() = default;
    virtual FSM* Fsm() const = 0;
};

}  // namespace Quillfen::Fsm
