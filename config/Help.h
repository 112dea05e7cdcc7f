#pragma once

#include <QString>

// The help texts of ql4s-config: all commands, or one.
namespace Help {

QString General();

// The help of one command; empty for a name that is no command.
QString ForCommand(const QString& name);

} // namespace Help
