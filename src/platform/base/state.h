// What a module keeps between calls lives in one struct named after it
// (`ConsoleState`, `FinderState`, ...) whose member initialisers are the
// values of a program just started. The module reaches it through one
// accessor of this form:
//
//   ConsoleState& state() { return platform::module_state<ConsoleState>(reset); }
//
// and puts it back with its reset, which also releases what the state holds
// of its own (a descriptor, an open file). The first call of the accessor
// registers that reset, so that reset_modules() can reset every module a
// program has used without a list that would tie the base to the layers
// above it: each test starts as a new process would, whatever it links.
#pragma once

namespace quillor::platform {

using ModuleReset = void (*)();

// For module_state: notes `reset` for reset_modules.
void register_reset(ModuleReset reset);

template <class State>
State& module_state(ModuleReset reset) {
  static State state = (register_reset(reset), State{});
  return state;
}

// Runs the reset of every module used so far, the last registered first,
// then closes every handle of the file layer: a reset may still close its
// own file through that layer, so it goes last.
void reset_modules();

}  // namespace quillor::platform
