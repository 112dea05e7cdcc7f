#pragma once

#include <QString>
#include <QStringList>

// The command line of ql4s-config: one command and its options.
//   ql4s-config jumpers ADDRESS
//   ql4s-config write --base ADDRESS --ports A,B,C,D --irq N [--yes]
//   ql4s-config serial-conf --ports A,B,C,D --irq N [--clock X1|X8]
//               [--format serial.conf|setserial] [--apply] [--json]
//   ql4s-config check --ports A,B,C,D --irq N [--clock X1|X8] [--loopback] [--json]
//   ql4s-config --help | --version
// Options take their value as the next argument or after "=".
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
    QString address;                 // jumpers
    QString base, ports, irq, clock; // write, serial-conf
    bool hasBase = false, hasPorts = false, hasIrq = false, hasClock = false;
    bool yes = false; // write: answer every question with yes
    QString format;   // serial-conf: serial.conf or setserial
    bool hasFormat = false;
    bool apply = false;    // serial-conf: apply the set-up now and at every start
    bool loopback = false; // check: loop each port's UART back
    bool json = false;     // serial-conf, check: one JSON document
    QString error;         // what is wrong with the command line; empty when nothing

    static ConfigCommandLine Parse(const QStringList& arguments);
};
