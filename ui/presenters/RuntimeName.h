// The class name of an object's run-time class, without namespace.
#pragma once

#include <string>
#include <typeinfo>

namespace ui {
std::string RuntimeClassName(const std::type_info& type);
} // namespace ui
