#pragma once

#include <QString>
#include <QStringList>

// The command line of ql4s-config: one command and its options.
//   ql4s-config jumpers ADDRESS [--json]
//   ql4s-config write --base ADDRESS --ports A,B,C,D --irq N [--yes] [--force] [--json]
//   ql4s-config serial-conf --ports A,B,C,D --irq N [--clock X1|X8]
//               [--format serial.conf|setserial] [--apply] [--json]
//   ql4s-config check --ports A,B,C,D --irq N [--clock X1|X8] [--loopback] [--json]
//   ql4s-config help [COMMAND] | COMMAND --help | --help | --version
// Options take their value as the next argument or after "=". A command is
// one entry of the table in ConfigCommandLine.cpp (its options and flags),
// one of the help texts (Help.cpp) and one case in main.
struct ConfigCommandLine
{
    enum class Command
    {
        Help,
        Version,
        Jumpers,
        Write,
        SerialConf,
        Check
    };

    Command command = Command::Help;
    QString topic;                   // help: the command it is about; empty for all
    QString address;                 // jumpers
    QString base, ports, irq, clock; // write, serial-conf
    bool hasBase = false, hasPorts = false, hasIrq = false, hasClock = false;
    QString format; // serial-conf: serial.conf or setserial
    bool hasFormat = false;
    bool yes = false;      // write: answer the questions with yes
    bool force = false;    // write: go on despite resources in use or an inexact base
    bool apply = false;    // serial-conf: apply the set-up now and at every start
    bool loopback = false; // check: loop each port's UART back
    bool json = false;     // every command: the result as one JSON document
    QString error;         // what is wrong with the command line; empty when nothing

    static ConfigCommandLine Parse(const QStringList& arguments);

    // The commands' names in the order of the table.
    static QStringList CommandNames();

    // An address argument as hexadecimal digits: without a leading "0x" or
    // "0X" (the form setserial and serial-conf print).
    static QString HexDigits(const QString& argument);
};
