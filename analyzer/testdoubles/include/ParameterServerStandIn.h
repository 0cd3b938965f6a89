#pragma once
// Test and start-up controls of the in-process parameter-server stand-in (ParameterServerServices.h
// holds its operations). Values live in memory, keyed by (method, channel, step, parameter).
#include <string>
#include <vector>

namespace psstandin {

// Frees every connection, forgets set values, forced statuses, fixtures and the command log.
// Routes registered by their owners stay.
void reset();

void setValue(unsigned long method, unsigned long channel, unsigned long step, unsigned long parm, double real,
              long integer);
// The stored value (or the table's default); false for a parameter the table does not hold.
bool value(unsigned long method, unsigned long channel, unsigned long step, unsigned long parm, double& real,
           long& integer);

// Makes `operation` ("ReadParam", "WriteParam", "GetParamInfo", "ExecuteCommand", "ReadObject",
// "PresetProgram", "ReadProgramInfo", "InsertProgramStep") answer `status` for this parameter,
// command, program or object number once clearance has passed.
void forceStatus(const std::string& operation, unsigned long id, unsigned long status);

// Object fixtures: 2 site information, 5 network host name (texts), 6 the four column descriptions.
void setObjectText(unsigned long objectId, const std::string& text);
void setColumnDescriptions(const std::vector<std::string>& columns);

// "ExecuteCommand(channel,command)" lines of the commands run, in order.
std::vector<std::string> commandLog();

// Loads values and object texts from a JSON file:
// {"values":[{"parameter":100,"method":0,"channel":0,"step":0,"real":1.5,"integer":2}],
//  "objects":{"2":"site","5":"host","6":["c1","c2","c3","c4"]},
//  "programs":[{"channel":1,"program":1,"steps":3}] (steps used; more than 100 is kept as given),
//  "forced":[{"operation":"ReadObject","id":6,"status":1}]}. False with a reason on a bad file.
// With ANALYZER_PS_LOG naming a file at start, every write and command is appended to it as
// "WriteParam(method,channel,step,parm,int,real) = status" or "ExecuteCommand(channel,command) = status".
bool loadFixture(const std::string& path, std::string& error);

// Connections in use.
int connectionsInUse();

}  // namespace psstandin
