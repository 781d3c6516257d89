#pragma once
#include <stdexcept>
namespace kc { struct FatalError : std::runtime_error { using std::runtime_error::runtime_error; }; }
