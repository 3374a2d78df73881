#pragma once
// What the recorder and the oscilloscope say when no sound server for capture can be reached
// at all (none running, nothing listening at its address): their device lists are empty, and
// the user learns why and what to install. A server that is reached but does not answer has
// its own message in each window.
namespace melvora {

inline constexpr char kNoCaptureServerText[] =
    "Nenhum servidor de som para captura está acessível! Instale e inicie o pipewire-pulse "
    "(ou o PulseAudio).";

}  // namespace melvora
