#pragma once

struct ConfigCommandLine;
struct PortResources;

// The commands of ql4s-config; each returns the exit status.
namespace Commands {

enum Status
{
    Done = 0,         // the job was done
    NotWritten = 1,   // write: the card was not reached or a write did not reach it; any
                      // command: its output could not be written
    BadInput = 2,     // the command line or one of its values is wrong; nothing was done
    NotConfirmed = 3, // write: a question was answered no; nothing was written
    Refused = 4,      // write: resources in use or a control base the jumpers cannot set,
                      // without --force; nothing was written
    NotFine = 1       // check: a port is not fine; serial-conf --apply: not all applied
};

int Help(const ConfigCommandLine& cl);
int Version();
int Jumpers(const ConfigCommandLine& cl);
int Write(const ConfigCommandLine& cl);
int SerialConf(const ConfigCommandLine& cl); // SerialCommands.cpp
int Check(const ConfigCommandLine& cl);      // CheckCommand.cpp

// --ports and --irq checked as the window checks its entries; an error
// line when they are wrong.
bool ReadResources(const ConfigCommandLine& cl, PortResources& resources);

} // namespace Commands
