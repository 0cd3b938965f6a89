#!/usr/bin/env python3
"""Reader of the PC suite's binary records, written from the record tables (never from the C++ code).

A layout is a list of (name, type) in file order, packed without padding, little-endian:
  bool  16-bit field, printed as its raw signed value (True is -1)
  i16 / i32  signed integers;  f64 / f32  IEEE-754 double / single;  u8  unsigned byte
  ("text", n)  n single-byte characters, printed as the hex of the raw field
  date  OLE date (days since 1899-12-30 local time, a double), printed as its value; a second line
        NAME.local gives the wall-clock time (YYYY-MM-DD HH:MM:SS)
  vtext  a 16-bit character count and that many characters (the field's size varies), printed as hex
  ("cstr", n)  n bytes holding a NUL-ended text, printed as the hex of the bytes before the first NUL
  (type, count)  an array of count elements, printed as name[k] with k from 0
  A sequence names records that follow one another; its fields print as PREFIX.FIELD.

Usage:
  pcfile.py decode LAYOUT FILE [OFFSET]   one line per field: name, offset, value (tab-separated)
  pcfile.py size LAYOUT                   the layout's size in bytes
  pcfile.py decodeall LAYOUT FILE ...    the same for several files, each line led by LAYOUT and a tab
  pcfile.py fill DIR LAYOUT ...           writes DIR/LAYOUT.bin, a record whose every field holds its
                                          own value (texts: non-zero bytes with a NUL as the
                                          fourth), and prints it as decodeall does
  pcfile.py fillblocks LAYOUT FILE ...    writes each FILE with a distinct value in every field (Booleans
                                          small non-zero numbers, texts bytes 0x20-0xFF including those
                                          Windows-1252 leaves undefined), then prints it as decode does,
                                          each name written LAYOUT:NAME
  pcfile.py decode-each LAYOUT FILE ...   decode of several files in one run, names LAYOUT:NAME
  pcfile.py encode LAYOUT FILE            writes FILE from "NAME<tab>VALUE" lines (or decode's three-column
                                          lines) on standard input, in decode's notation; other fields 0
  pcfile.py kmet FILE [OLD [VERSION]]     writes a method file with a distinct value in every field, the
                                          peak table's header words -1, 1, 1, calibration markers 80
                                          (0 and older 670-byte tables for the channels in OLD, e.g.
                                          "2" or "2,3"; "-" none) and VERSION (default 1), then prints
                                          it as decode does
  pcfile.py nonzero FILE FROM             every non-zero byte from offset FROM: offset, hex
  pcfile.py members CLASS ...             each class's members in interface order, "CLASS<tab>MEMBER" a
                                          line (app_interfaces.json, transcribed from the interface lists)
  pcfile.py kinds                         the file kinds: code, name text, current version
  pcfile.py check FILE TYPE VERSION ...   the header check of each FILE for a reader of TYPE (0x...)
                                          and VERSION, one line each: "OK", "TRUNCATED" (passes but
                                          ends inside the info block) or the refusal message (its line
                                          break written as \\n), a tab, the type read (0x...)
MethodFile and CalibrationBlock follow each calibration channel's format marker (80: current tables,
else the older ones) as decode reads them.
The header layout and the file kinds come from pcfile_header.json beside this script; the application
records' layouts from app_layouts.json (name, offset, type, width per field, transcribed from the
record tables), whose offsets are checked against the widths when it is loaded.
Exit status 1 with one line on standard error when the file is shorter than the layout."""
import datetime
import json
import os
import struct
import sys

with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "pcfile_header.json")) as _f:
    HEADER_DATA = json.load(_f)


def _layout(rows):
    return [(name, kind if isinstance(kind, str) else tuple(kind)) for name, kind in rows]

SCALARS = {"bool": ("<h", 2), "i16": ("<h", 2), "i32": ("<i", 4), "f64": ("<d", 8), "u8": ("<B", 1),
           "date": ("<d", 8), "f32": ("<f", 4)}

# The application records: table types to this reader's; a table whose offsets do not follow from
# its widths is refused.
# A reserved "16 bits" field prints as a signed 16-bit number; "K x TYPE" is an array of K elements.
_TABLE_TYPES = {"Boolean": "bool", "Byte": "u8", "Integer": "i16", "Long": "i32", "Single": "f32", "Double": "f64",
                "16 bits": "i16"}


def _tableType(ftype):
    if ftype.startswith("text "):
        return ("text", int(ftype.split()[1]))
    count, sep, element = ftype.partition(" x ")
    if sep:
        return (_tableType(element), int(count))
    return _TABLE_TYPES[ftype]


def _width(kind):
    if isinstance(kind, str):
        return SCALARS[kind][1]
    return kind[1] if kind[0] == "text" else _width(kind[0]) * kind[1]


def _tableLayout(name, table):
    out, offset = [], 0
    for field, at, ftype, width in table["fields"]:
        if at != offset:
            raise SystemExit("pcfile: %s.%s at %d, after the fields before it %d" % (name, field, at, offset))
        kind = _tableType(ftype)
        if _width(kind) != width:
            raise SystemExit("pcfile: %s.%s of type %s is not %d bytes wide" % (name, field, ftype, width))
        out.append((field, kind))
        offset += width
    if offset != table["size"]:
        raise SystemExit("pcfile: %s ends at %d, not %d" % (name, offset, table["size"]))
    return out



def _loadTables():
    with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "app_layouts.json")) as f:
        return {name: _tableLayout(name, table) for name, table in json.load(f).items()}


# A test record with one field of every kind (the record kit's own test).
TEST_RECORD = [
    ("Flag", "bool"), ("Count", "i16"), ("Total", "i32"), ("Level", "f64"), ("Revision", "u8"),
    ("Name", ("text", 10)), ("Comment", ("text", 256)), ("Slots", ("i16", 3)), ("Tags", (("text", 5), 2)),
]


# Instrument configuration: main record (2352 bytes).
CCONFIG_MAIN = [
    ("EthernetSelected", "bool"), ("Serialport", "i16"), ("IPAddress", (("text", 3), 4)),
    ("Hostname", ("text", 256)), ("Gateway", ("text", 256)), ("SubnetMask", ("text", 256)),
    ("DomainName", ("text", 256)), ("HostNameOsprey", ("text", 256)), ("Reserved1", "i32"),
    ("ProtocolSelection", "i32"), ("ClientClass", "i16"), ("ClientName", ("text", 256)),
    ("ClientPassword", ("text", 256)), ("ContinuousFlow", "bool"), ("HeatedSampleInlet", "bool"),
    ("PressUnit", "i16"), ("PeakSimulation", "bool"), ("FlushCycles", "i16"), ("ScanTraces", "bool"),
    ("InstNrParamStore", "i16"), ("StoreStatusIntoParamStore", "bool"), ("AutoSamplerIndex", "i16"),
    ("ExternalStreamControl", "bool"), ("StartWhenExternalReadyIn", "bool"), ("SamplerMaxStreams", "i16"),
    ("TotalDetectedDigOutputs", "i16"), ("TotalDetected420mA", "i16"), ("MaxRelayAlarms", "i16"),
    ("MaxTXEvents", "i16"), ("MaxDigitalInputs", "i16"), ("Max420mASignals", "i16"), ("MaxAnalogInputs", "i16"),
    ("TotalDetectedExtBoards", "i16"), ("TypeBoard", ("i16", 8)), ("BoardAddress", ("i16", 8)),
    ("StreamSelectorComPort", "i16"), ("LCDComport", "i16"), ("TotalDetectedDigInputs", "i16"),
    ("ModbusComPort", "i16"), ("ModbusRedundantComport", "i16"), ("ModbusSerialBaudrate", "i32"),
    ("DNS1", "i32"), ("DNS2", "i32"), ("ModbusSerialDatabits", "i16"), ("ModbusSerialStopbits", "i16"),
    ("ModbusSerialParity", "i16"), ("InstrumentName", ("text", 20)), ("InstrumentApplication", ("text", 20)),
    ("PortTypeCOM3", "i16"), ("PortTypeCOM4", "i16"), ("ExtRecordPresent", "i16"), ("FieldCaseComport", "i16"),
    ("UseWIFI", "bool"), ("ReservedText", ("text", 384)),
]
# Its extended record, the USB device list (734 bytes).
CCONFIG_EXT = [
    ("USBDeviceActualListSize", "i16"), ("USBDeviceMaximumListSize", "i16"),
    ("USBDeviceSerialNumber", (("text", 20), 15)), ("USBDeviceIsDetected", ("bool", 15)),
    ("ReservedText", ("text", 400)),
]
CCHANNEL_CONFIG = [
    ("ChanInstalled", "bool"), ("ChanDisabled", "bool"), ("InjHeatEnabled", "bool"), ("BackflushEnabled", "bool"),
    ("Egc", "bool"), ("CarrierGas", "i16"), ("ChannelName", ("text", 256)), ("MaxColTempInt", "i16"),
    ("MaxColTempDbl", "f64"), ("DetectorType", "i16"), ("ReservedText", ("text", 62)),
]
CINSTRUMENT_INFO = [
    ("InstSerialNumber", "i32"), ("DriverVersion", "f64"), ("GCDLLversion", "f64"), ("MPUFirmware", "f64"),
    ("IOCFirmware", "f64"), ("DiskSize", "i32"), ("MainboardRevisionID", "u8"), ("ReservedText", ("text", 59)),
]
CCHANNEL_INFO = [
    ("ModuleSerialNumber", "i32"), ("IOEFirmware", "f64"), ("CCSerial", "i32"), ("AMPartNr", "i32"),
    ("ChanPartNr", "i32"), ("ReservedText", ("text", 64)),
]
# Instrument status (456 bytes) and channel status (168 bytes).
CSTATUS = [
    ("SampleLineTemp", "f64"), ("SampleLineTempState", "i32"), ("SampleLineSetTemp", "f64"),
    ("InstrumentState", "i32"), ("GeneralErrorState", "i32"), ("StatusUploaded", "bool"),
    ("VICIstream", ("text", 256)), ("SamplerVial", "i32"), ("CabinetTemp", "i32"), ("CabinetPress", "f64"),
    ("PowerSupplyVolt", "f64"), ("ExternalReadyIn", "bool"), ("ExternalStart", "bool"), ("AnalogInput", ("f64", 6)),
    ("ExternalPowerSupplyOK", "bool"), ("Battery1Supply", "f64"), ("Battery2Supply", "f64"),
    ("ExternalRelay", ("bool", 2)), ("StoreParmID", "i32"), ("StoreErrorNr", "i32"), ("FreeHeapMem", "i32"),
    ("CurrentRunTime", "i32"), ("CleaningTimeLeft", "i16"), ("ReservedText", ("text", 54)),
]
CCHANNEL_STATUS = [
    ("ColumnTemp", "f64"), ("InjectorTemp", "f64"), ("ColumnPressure", "f64"), ("AutoZero", "f64"),
    ("ColumnTempState", "i32"), ("ColumnPressState", "i32"), ("InjectorTempState", "i32"), ("AmbientTemp", "i32"),
    ("TCDBridgeVoltPlus", "f64"), ("TCDBridgeVoltMin", "f64"), ("TCDBridgeCurrent", "f64"), ("RawTCDsignal", "i32"),
    ("TCDSensitivity", "i16"), ("ColumnSetTemp", "f64"), ("InjectorSetTemp", "f64"), ("ColumnSetPressure", "f64"),
    ("DetectorOn", "bool"), ("ReservedText", ("text", 64)),
]
# Session status (907 bytes).
CAPP_STATUS = [
    ("EventRun", "i32"), ("EventExit", "i32"), ("RunMode", "i32"), ("Inst", "i32"), ("Command", ("text", 256)),
    ("GCConnected", "bool"), ("LongestChanRunTime", "i32"), ("ChannelMaxRunTime", "i16"), ("MonitorRun", "bool"),
    ("StartOfRunDetected", "bool"), ("FirstRunDataDetected", "bool"), ("InRunMode", "bool"),
    ("EndOfRunDected", "bool"), ("EndOfRunSkipRun", "bool"), ("DataStreamTimeOut", "i32"),
    ("CannotExitProgram", "bool"), ("DataFile", ("text", 256)), ("RunAborted", "bool"), ("AppAborted", "bool"),
    ("RunningSeq", "bool"), ("RunningSingleRun", "bool"), ("CountSeqRun", "i32"), ("ReprocessSequence", "bool"),
    ("ReprocessSingle", "bool"), ("NewResultsDetected", "bool"), ("PreviousDataNotHandeled", "i16"),
    ("ProAlreadyRunningDetected", "bool"), ("RequestStoreChrom", "bool"), ("ClientReadyToReceive", "bool"),
    ("ServerStartedToReceive", "bool"), ("RunDataCnt", "i32"), ("EventState", ("text", 256)), ("SelChan", "i16"),
    ("RequestToClearTeeChart", "u8"), ("RequestedStopAutomation", "bool"), ("Reserve", ("text", 60)),
]

# Automation: a sequence line (22), the sequence settings (91), a block line (20), the block
# settings (86), the tables' own reserved records (56 and 60) and the automation status (133).
CAUTOM_MAIN_RECORD = [
    ("RunType", "i16"), ("Replicates", "i32"), ("CalLevel", "i16"), ("Stream", "i16"), ("FlushTime", "f64"),
    ("Slot", "i16"), ("Reserved", ("text", 2)),
]
CAUTOMATION_MAIN_PROP = [
    ("AutoStart", "bool"), ("EndLessSeq", "bool"), ("Repeats", "i32"), ("TimeRunCycle", "f64"),
    ("Reserved1", "i16"), ("StreamHomePos", "i16"), ("Reserved2", "i16"), ("RunTypeNonAddressable", "i16"),
    ("CalLevelNonAddressable", "i16"), ("StreamAhead", "bool"), ("RFCalcTypeNonAddr", "i16"),
    ("ReplicatesNonAddr", "i16"), ("CurrentReplicateNonAddr", "i16"), ("IgnoreCycleTimeCalVerf", "bool"),
    ("Reserved", ("text", 55)),
]
CAUTOMATION_VC_RECORD = [
    ("Replicates", "i32"), ("CalLevel", "i16"), ("Stream", "i16"), ("FlushTime", "f64"), ("RFCalcType", "i16"),
    ("Slot", "i16"),
]
CAUTOMATION_VC_PROP = [
    ("StartOnSeqStart", "bool"), ("BlockCriteria", "i16"), ("OnRunsPerformed", "i32"), ("OnTimeElapsed", "f64"),
    ("OnFailure", "bool"), ("CalFixedHour", "i16"), ("CalFixedMinute", "i16"), ("CalOnceEveryDays", "i16"),
    ("Reserved", ("text", 62)),
]
CAUTOMATION_MAIN = [("Reserved", ("text", 56))]
CAUTOMATION_VC = [("Reserved", ("text", 60))]
CAUTOMATION_STATUS = [
    ("ValvePos", "i16"), ("EquilibrationTimeStatus", "f64"), ("ExecutionNumber", "i16"), ("LineNumber", "i32"),
    ("ReplicateStatus", "i32"), ("RunMode", "i32"), ("SeqLevel", "i32"), ("SeqValvePos", "i32"), ("RunType", "i32"),
    ("VerificationOK", "bool"), ("SeqSteps", "i32"), ("CALSteps", "i32"), ("VFYSteps", "i32"),
    ("NewDataAvailable", "bool"), ("PEKROff", "bool"), ("ClientNewData", "bool"), ("RTCYear", "i16"),
    ("RTCMonth", "i16"), ("RTCDay", "i16"), ("RTCHour", "i16"), ("RTCMinute", "i16"), ("RTCSecond", "i16"),
    ("InProcessingState", "bool"), ("DigitalInput", ("u8", 17)), ("ServiceModeLock", "i16"),
    ("AutoSamplerIndex", "i16"), ("TimeBetweenRunsStatus", "f64"), ("SolutionName", ("text", 20)),
    ("Reserved", ("text", 14)),
]


def _table(prefix, own, prop, line, count):
    return ([(prefix, own), (prefix + "Prop", prop)] +
            [("%sLine%d" % (prefix, k), line) for k in range(count)])


# Method: system record (88 bytes), channel method (114), analog input (48).
CMETHOD = [
    ("SamplingTime", "i32"), ("SampleInletTemp", "i32"), ("StabilizingTime", "i32"), ("PressurizingTime", "i32"),
    ("EquilibrationTime", "i32"), ("PostPumpDelayTime", "i32"), ("Spare", ("text", 64)),
]
CCHANNEL_METHOD = [
    ("ColTemp", "i16"), ("InjTemp", "i16"), ("InjTime", "i32"), ("DetectorOn", "bool"), ("InvertSignal", "bool"),
    ("Sensitivity", "i16"), ("LimitCheckON", "bool"), ("EgcProgrammed", "bool"), ("BFTime", "f64"),
    ("EgcInitP", "i32"), ("EgcInitTime", "i32"), ("EgcRiseP", "i32"), ("EgcFinalP", "i32"), ("Runtime", "i32"),
    ("PostSwitchValveDelayTime", "i32"), ("StartTime", "f64"), ("StopTime", "f64"), ("Spare", ("text", 48)),
]
CAUX = [("Offset", "f64"), ("ScaleFac", "f64"), ("Spare", ("text", 32))]
# PC-only method settings (344 bytes) and one export entry (86 bytes).
CMETHOD_ENHANCED = [
    ("ExportToFile", "bool"), ("ExportToQuillsheet", "bool"), ("ExportFile", ("text", 256)),
    ("ChromPreFix", ("text", 20)), ("ChromFilesToHold", "i32"), ("UseRealTime", "bool"), ("Spare", ("text", 58)),
]
CMETH_EXPORT_PARAM = [("ParamID", "i16"), ("ParamDesc", ("text", 20)), ("Spare", ("text", 64))]
# Integration events: header (18 bytes), channel (102), event (76).
CMETHOD_INT_EVENTS = [
    ("PEKROnOff", "bool"), ("AnyAppDisabled", "bool"), ("AnyAppTestConc", "bool"), ("Spare", ("text", 12)),
]
CCHANNEL_METH_INT_EVENTS = [
    ("TotalEvents", "i16"), ("NoiseReduction", "i32"), ("RelativeThreshold", "i32"), ("ComputeBaseline", "i32"),
    ("SpikeReduction", "f64"), ("DeltaTime", "f64"), ("DelayTime", "f64"), ("Spare", ("text", 64)),
]
CMETH_INT_EVENT_RECORD = [
    ("Enabled", "bool"), ("EventID", "i16"), ("StartTime", "f32"), ("Value", "f32"), ("Spare", ("text", 64)),
]
# Peak table: header (16 bytes) and its extension (16), channel (20) and its extension (20), row
# (209) and its extension (256).
CMETHOD_PEAK_TABLE = [("ExtensionFlag", "i16"), ("HeaderWord2", "i16"), ("HeaderWord3", "i16"), ("Spare", ("text", 10))]
CMETHOD_PEAK_TABLE_EXT = [("SpareWord1", "i16"), ("SpareWord2", "i16"), ("Spare", ("text", 12))]
CCHANNEL_METH_PEAK_TABLE = [("TotalPeaks", "i16"), ("ReferenceMode", "bool"), ("TotalPeakWindows", "i16"),
                            ("Spare", ("text", 14))]
CCHANNEL_METH_PEAK_TABLE_EXT = [("Spare", ("text", 20))]
CMETH_PEAK_TABLE_RECORD = [
    ("Enabled", "bool"), ("PkName", ("text", 20)), ("PeakID", "i16"), ("RetTime", "f32"), ("RetWindow", "i32"),
    ("AbsWindow", "f32"), ("Calibrate", "bool"), ("RefPeak", "bool"), ("SelectMode", "u8"), ("Level1", "f64"),
    ("Level2", "f64"), ("Level3", "f64"), ("Level4", "f64"), ("Level5", "f64"), ("Level6", "f64"),
    ("InverseRF", "bool"), ("Model", "i16"), ("ForceThruOrigin", "bool"), ("WeightingModel", "i16"),
    ("UseRFfromOther", "i16"), ("InterceptCoeff", "f64"), ("LinearCoeff", "f64"), ("CubicCoeff", "f64"),
    ("QuadraticCoeff", "f64"), ("ManualRF", "f64"), ("MinimumVerificationPerc", "i16"),
    ("MaximumVerificationPerc", "i16"), ("RRTPeakNumber", "i16"), ("SpareInteger", "i16"), ("UseManualRF", "bool"),
    ("InitialRFCheckPerc", "i16"), ("CurrentRFCheckPerc", "i16"), ("WindowLeft", "f64"), ("WindowRight", "f64"),
    ("IndexPEKRRslt", "i16"), ("Level7", "f64"), ("LevelField", "f64"), ("RwFactor", "f64"),
    ("RelRFToOtherPeak", "f64"), ("Spare", ("text", 6)),
]
CMETH_PEAK_TABLE_RECORD_EXT = [
    ("GOST7_UA_T2", "f64"), ("GOST7_UB_T2", "f64"), ("GOST7_UA_TA1", "f64"), ("GOST7_UB_TA1", "f64"),
    ("IsolateFromC6plus", "bool"), ("Spare", ("text", 222)),
]
# Calibration: method record (66 bytes), channel record (64), table (2266) and the older table (670).
CMETHOD_CALIBRATION = [
    ("CalibCheck", "bool"), ("TotalCalibLevels", "i16"), ("InitialRFRun", "bool"), ("RetUpdateRunType", "i16"),
    ("DownloadRFCoeff", "bool"), ("DownloadCalPoints", "i16"), ("LimitRwPerc", "f64"), ("CalibrationMethod", "u8"),
    ("UseEstimateConcentrationsMethod", "bool"), ("Spare", ("text", 43)),
]
CCHANNEL_CALIBRATION = [
    ("ResponseMode", "i16"), ("CalibrationType", "i16"), ("NormalizeYesNo", "bool"), ("NormalizeToPerc", "i16"),
    ("FactorType", "i16"), ("UseRef", "bool"), ("SpareInteger", "i16"), ("InverseRF", "bool"),
    ("ManualCoeffUpdateLock", "bool"), ("RetTimeUpdatePerc", "i16"), ("RFUnknownPeaks", "f64"),
    ("FoundTotalCalibPoints", "i16"), ("MultiLevelCalibPoints", "i16"), ("Spare", ("text", 32)),
]
CPEAK_CALIBRATION_RSLT = [
    ("TotalCalibPoints", "i16"), ("InitialRF", "f64"), ("CurrentRF", "f64"), ("FieldCalibFactor", "f64"),
    ("Area", ("f64", 80)), ("Amount", ("f64", 80)), ("LevelNr", ("i16", 80)), ("Spare", ("text", 800)),
]
CPEAK_CALIBRATION_RSLT_OLD = [
    ("TotalCalibPoints", "i16"), ("InitialRF", "f64"), ("CurrentRF", "f64"), ("Area", ("f64", 28)),
    ("Amount", ("f64", 28)), ("LevelNr", ("i16", 28)), ("Spare", ("text", 148)),
]
# The calibration format marker of the current table records.
CALIB_CURRENT_MARKER = 80
# Configured-instrument record of a configuration file (68 bytes).
CKELDAD_STORE_CONFIG = [
    ("SVER", "i16"), ("Configured", "bool"), ("InstType", "i16"), ("Reserved", "i16"), ("Serial", ("text", 20)),
    ("Title", ("text", 20)), ("Caption3", ("text", 20)),
]

FILE_HEADER_ROWS = _layout(HEADER_DATA["header"])

# Records that follow one another in a file; fields are named PREFIX.FIELD.
SEQUENCES = {
    # CConfig written with its sub-parts (4172 bytes).
    "ConfigSequence": [("Config", CCONFIG_MAIN)] + [("Channel%d" % n, CCHANNEL_CONFIG) for n in range(1, 5)] +
                      [("InstrInfo", CINSTRUMENT_INFO)] + [("ChannelInfo%d" % n, CCHANNEL_INFO) for n in range(1, 5)],
    # CStatus written with its sub-parts (1128 bytes).
    "StatusSequence": [("Status", CSTATUS)] + [("Channel%d" % n, CCHANNEL_STATUS) for n in range(1, 5)],
    # The sequence table written whole (2347 bytes).
    "AutomationMainSequence": _table("Seq", CAUTOMATION_MAIN, CAUTOMATION_MAIN_PROP, CAUTOM_MAIN_RECORD, 100),
    # The method file's blocks: method (832 bytes), enhanced (8944), integration events (9546).
    "MethodBlock": [("Method", CMETHOD)] + [("Channel%d" % n, CCHANNEL_METHOD) for n in range(1, 5)] +
                   [("AUX%d" % n, CAUX) for n in range(1, 7)],
    "EnhancedBlock": [("Enhanced", CMETHOD_ENHANCED)] + [("Param%d" % n, CMETH_EXPORT_PARAM) for n in range(100)],
    "IntegrationEventsBlock": [("Header", CMETHOD_INT_EVENTS)] + [
        part for c in range(1, 5) for part in
        [("Channel%d" % c, CCHANNEL_METH_INT_EVENTS)] + [("Channel%d.Event%d" % (c, e), CMETH_INT_EVENT_RECORD)
                                                          for e in range(1, 31)]],
    "PeakTableBlock": [("Header", CMETHOD_PEAK_TABLE)] + [
        part for c in range(1, 5) for part in
        [("Channel%d" % c, CCHANNEL_METH_PEAK_TABLE)] + [("Channel%d.Row%d" % (c, r), CMETH_PEAK_TABLE_RECORD)
                                                         for r in range(1, 31)]],
    "PeakTableExtBlock": [("Header", CMETHOD_PEAK_TABLE_EXT)] + [
        part for c in range(1, 5) for part in
        [("Channel%d" % c, CCHANNEL_METH_PEAK_TABLE_EXT)] + [("Channel%d.Row%d" % (c, r), CMETH_PEAK_TABLE_RECORD_EXT)
                                                             for r in range(1, 31)]],
}

# The configuration file "<serial>.cfg" (4512 bytes): header, configured-instrument record, the sequence.
SEQUENCES["InstConfigFile"] = [("Header", FILE_HEADER_ROWS), ("Store", CKELDAD_STORE_CONFIG)] + \
    SEQUENCES["ConfigSequence"]

# The 272-byte header, the folder record (fourteen counted texts) and the document image.
FILE_HEADER = _layout(HEADER_DATA["header"])
FOLDER_PATHS = [(name, "vtext") for name in HEADER_DATA["folderPaths"]]
DOCUMENT_FILES = [(name, ("cstr", HEADER_DATA["documentSlotLength"])) for name in HEADER_DATA["documentSlots"]]

# The sequence file (.kseq, 3711 bytes): the header, then the sequence table, the calibration block
# and the verification block, each written whole.
SEQUENCES["SequenceFile"] = ([("Header", FILE_HEADER)] +
                             _table("Seq", CAUTOMATION_MAIN, CAUTOMATION_MAIN_PROP, CAUTOM_MAIN_RECORD, 100) +
                             _table("Cal", CAUTOMATION_VC, CAUTOMATION_VC_PROP, CAUTOMATION_VC_RECORD, 20) +
                             _table("Verf", CAUTOMATION_VC, CAUTOMATION_VC_PROP, CAUTOMATION_VC_RECORD, 20))

LAYOUTS = {
    "TestRecord": TEST_RECORD, "FileHeader": FILE_HEADER, "CKeldaDFilePaths": FOLDER_PATHS,
    "CKeldaDFiles": DOCUMENT_FILES,
    "CConfigMain": CCONFIG_MAIN, "CConfigExt": CCONFIG_EXT, "CChannelConfig": CCHANNEL_CONFIG,
    "CInstrumentInfo": CINSTRUMENT_INFO, "CChannelInfo": CCHANNEL_INFO, "CStatus": CSTATUS,
    "CChannelStatus": CCHANNEL_STATUS, "CAppStatus": CAPP_STATUS,
    "CAutomMainRecord": CAUTOM_MAIN_RECORD, "CAutomationMainProp": CAUTOMATION_MAIN_PROP,
    "CAutomationVCRecord": CAUTOMATION_VC_RECORD, "CAutomationVCProp": CAUTOMATION_VC_PROP,
    "CAutomationStatus": CAUTOMATION_STATUS,
    "CChannelStatus": CCHANNEL_STATUS, "CAppStatus": CAPP_STATUS, "CKeldaDStoreConfig": CKELDAD_STORE_CONFIG,
}
APP_LAYOUTS = _loadTables()
LAYOUTS.update(APP_LAYOUTS)
# The energy-meter component constants with their extension record.
SEQUENCES["CAAEMCompConstRec"] = [("Base", APP_LAYOUTS["CAAEMCompConstRecBase"]),
                                  ("Ext", APP_LAYOUTS["CAAEMCompConstRecExt"])]
# The application's results: a peak's two records; the sample results with their 100 peaks
# (42886 bytes); the energy-metering parts and their whole block (2083 bytes), also as written by a
# part of record-set version 1 (1555 bytes, without the BTU part's record 3).
_PEAK = [("R1", APP_LAYOUTS["CAnyAppPeakResults1"]), ("R2", APP_LAYOUTS["CAnyAppPeakResults2"])]
SEQUENCES["CAnyAppPeakResults"] = _PEAK
SEQUENCES["CAnyAppSampleBlock"] = [("Sample", APP_LAYOUTS["CAnyAppSampleResults"])] + [
    ("Peak%d.%s" % (k, prefix), layout) for k in range(100) for prefix, layout in _PEAK]
_EM = [("Root1", "CAnyAppEMResults1"), ("Root2", "CAnyAppEMResults2"), ("ISO1", "CAnyAppEMISOResults1"),
       ("ISO2", "CAnyAppEMISOResults2"), ("BTU1", "CAnyAppEMBTUResults1"), ("BTU2", "CAnyAppEMBTUResults2"),
       ("BTU3", "CAnyAppEMBTUResults3")]
SEQUENCES["CAnyAppEMBlock"] = [(prefix, APP_LAYOUTS[name]) for prefix, name in _EM]
SEQUENCES["CAnyAppEMBlockBTU1"] = SEQUENCES["CAnyAppEMBlock"][:6]
SEQUENCES["CAnyAppEMISOResults"] = SEQUENCES["CAnyAppEMBlock"][2:4]
SEQUENCES["CAnyAppEMBTUResults"] = SEQUENCES["CAnyAppEMBlock"][4:7]
# Integration results of the last run: the run (18 bytes), a channel (38), a peak (198).
CPEKR_RESULTS = [("CntPks", "i16"), ("CalibAlarm", "i16"), ("RunType", "i16"), ("Spare", ("text", 12))]
CCHANNEL_PEKR_RESULTS = [("PeaksDetected", "i16"), ("IdentifiedPeaksDetected", "i16"),
                         ("UnidentifiedPeaksDetected", "i16"), ("BaselinesDetected", "i16"), ("Spare", ("text", 30))]
CPEKR_PEAK_RESULT = [
    ("PeakID", "i16"), ("PeakIdentified", "bool"), ("PkTableIndex", "i16"), ("PeakName", ("text", 20)),
    ("Area", "f64"), ("Height", "f64"), ("Ret", "f64"), ("ESTD", "f64"), ("Width", "f64"), ("PeakRRT", "f64"),
    ("SeparationCode", "i16"), ("Verification", "i16"), ("PeakStartTime", "f64"), ("PeakEndTime", "f64"),
    ("Assymetry", "f64"), ("NewRF", "f64"), ("InitialRFAlarm", "bool"), ("CurrentRFAlarm", "bool"),
    ("RetWindowLeft", "f64"), ("RetWindowRight", "f64"), ("RetWindowShift", "f64"), ("BaselineStartTime", "f64"),
    ("BaselineEndTime", "f64"), ("BaselineStartValue", "f64"), ("BaselineEndValue", "f64"), ("BaselineType", "i16"),
    ("BaselineIndex", "i16"), ("BaselineMotherIndex", "i16"), ("UsedRF", "f64"), ("RwAlarm", "bool"),
    ("RwFactor", "f64"), ("Spare", ("text", 4))]
LAYOUTS.update({"CPEKRResults": CPEKR_RESULTS, "CChannelPEKRResults": CCHANNEL_PEKR_RESULTS,
                "CPEKRPeakResult": CPEKR_PEAK_RESULT})
# The sample-results report file (124611 bytes): the header, the run's record, each channel's record
# followed by its 100 peaks (all written, whatever PeaksDetected says), then the application's
# sample-results block and energy-metering block.
KRSLT_TYPE = 0x7FFF0011
SEQUENCES["PEKRResultsBlock"] = [("Run", CPEKR_RESULTS)] + [
    part for c in range(1, 5) for part in
    [("Ch%d" % c, CCHANNEL_PEKR_RESULTS)] + [("Ch%d.Peak%d" % (c, k), CPEKR_PEAK_RESULT) for k in range(1, 101)]]
SEQUENCES["PEKRReportFile"] = ([("Header", FILE_HEADER)] + SEQUENCES["PEKRResultsBlock"] +
                               [("Sample." + prefix, layout) for prefix, layout in SEQUENCES["CAnyAppSampleBlock"]] +
                               [("EM." + prefix, layout) for prefix, layout in SEQUENCES["CAnyAppEMBlock"]])
for _name, _parts in SEQUENCES.items():
    LAYOUTS[_name] = [(prefix, ("record", layout)) for prefix, layout in _parts]

# The Modbus table: a register line (47 bytes), the settings (82), the table's own record (64), and
# the Modbus table file (.kmbs, 47418 bytes): header, settings, table record, lines 1 to 1000.
CMODBUS_REGISTER = [
    ("Enabled", "bool"), ("ModbusReg", "i32"), ("RegType", "u8"), ("MODBUSDataType", "u8"), ("ParamID", "i32"),
    ("ParamDataType", "u8"), ("PeakNr", "i16"), ("ParamChan", "u8"), ("ReservedByte", "u8"),
    ("Reserved", ("text", 30)),
]
CMODBUS_SETTINGS = [
    ("SlaveAddress", "i16"), ("Reserved1", ("text", 12)), ("SerialTransmissionMode", "i16"),
    ("RealTypeConversion", "i16"), ("Protocol", "i16"), ("DCSTimeOut", "i16"), ("LongTypeConversion", "i16"),
    ("ShiftRegisters", "i16"), ("Reserved", ("text", 56)),
]
CMODBUS_TABLE = [("Reserved", ("text", 64))]
LAYOUTS.update({"CModbusRegister": CMODBUS_REGISTER, "CModbusSettings": CMODBUS_SETTINGS,
                "CModbusTable": CMODBUS_TABLE})
LAYOUTS["ModbusFile"] = [(prefix, ("record", layout)) for prefix, layout in
                         [("Header", FILE_HEADER), ("Settings", CMODBUS_SETTINGS), ("Table", CMODBUS_TABLE)] +
                         [("Line%d" % n, CMODBUS_REGISTER) for n in range(1, 1001)]]
# Site information (1458 bytes): four texts, contract time and density type, 17 stream names, the
# calibration gas's two values and a reserved text; the file (.ksi, 1730 bytes) is the header and it.
CSITE_INFO = [
    ("CustomerID", ("text", 20)), ("TAGNumber", ("text", 20)), ("Cylinder1TAG", ("text", 20)),
    ("Cylinder2TAG", ("text", 20)), ("ContractHour", "i16"), ("ContractMinute", "i16"), ("DensityStorage", "i16"),
    ("StreamTAG", (("text", 20), 17)), ("CalGasHV", "f64"), ("CalGasRelDens", "f64"), ("Reserved", ("text", 1016)),
]
LAYOUTS["CSiteInfo"] = CSITE_INFO
LAYOUTS["SiteInfoFile"] = [("Header", ("record", FILE_HEADER)), ("Site", ("record", CSITE_INFO))]
# Export settings: FTP (1070 bytes; file .kftp, 1342 bytes) and USB (1550 bytes; file .kusb, 1822 bytes).
CFTP_CLIENT = [
    ("FTPServer", ("text", 256)), ("LoginName", ("text", 256)), ("Password", ("text", 256)),
    ("ServerDir", ("text", 256)), ("FTPEnabled", "bool"), ("SendChromFile", "bool"), ("SendResultsFile", "bool"),
    ("SendLogFile", "bool"), ("FileNameFormat", "i16"), ("MaxFiles", "i32"), ("TCPPort", "i32"),
    ("Reserved", ("text", 28)),
]
CUSB_CLIENT = [
    ("Password", ("text", 256)), ("ServerDir", ("text", 256)), ("USBEnabled", "bool"), ("SendChromFile", "bool"),
    ("SendResultsFile", "bool"), ("SendLogFile", "bool"), ("FileNameFormat", "i16"), ("MaxFiles", "i32"),
    ("Reserved", ("text", 1024)),
]
LAYOUTS.update({"CFTPClient": CFTP_CLIENT, "CUSBClient": CUSB_CLIENT})
LAYOUTS["FTPServiceFile"] = [("Header", ("record", FILE_HEADER)), ("FTP", ("record", CFTP_CLIENT))]
LAYOUTS["USBServiceFile"] = [("Header", ("record", FILE_HEADER)), ("USB", ("record", CUSB_CLIENT))]


def fieldSize(ftype):
    if not isinstance(ftype, str) and ftype[0] == "record":
        return size(ftype[1])
    if ftype == "vtext":
        raise ValueError("a counted text has no fixed size")
    if isinstance(ftype, str):
        return SCALARS[ftype][1]
    if ftype[0] in ("text", "cstr"):
        return ftype[1]
    return fieldSize(ftype[0]) * ftype[1]


def oleLocal(value):
    days = int(value)  # toward zero: before the epoch the fraction still counts from midnight
    seconds = round(abs(value - days) * 86400)
    moment = datetime.datetime(1899, 12, 30) + datetime.timedelta(days=days, seconds=seconds)
    return moment.strftime("%Y-%m-%d %H:%M:%S")


def size(layout):
    return sum(fieldSize(t) for _, t in layout)


def isArray(ftype):
    return not isinstance(ftype, str) and ftype[0] not in ("text", "record", "cstr")


def isVariable(layout):
    return any(t == "vtext" or (not isinstance(t, str) and t[0] == "record" and isVariable(t[1])) for _, t in layout)


def decodeField(name, ftype, data, offset, out):
    """Appends the field's lines; gives its size in bytes."""
    if not isinstance(ftype, str) and ftype[0] == "record":
        fields = decode(ftype[1], data, offset)
        for field in fields:
            out.append((name + "." + field[0],) + field[1:])
        return fields.end - offset
    if ftype == "vtext":
        if len(data) < offset + 2:
            raise ValueError("file of %d bytes ends inside the count of %s at %d" % (len(data), name, offset))
        count = struct.unpack_from("<H", data, offset)[0]
        if len(data) < offset + 2 + count:
            raise ValueError("file of %d bytes ends inside %s (%d characters at %d)" % (len(data), name, count, offset + 2))
        out.append((name, offset, data[offset + 2:offset + 2 + count].hex()))
        return 2 + count
    if isArray(ftype):
        element, count = ftype
        for k in range(count):
            decodeField("%s[%d]" % (name, k), element, data, offset + k * fieldSize(element), out)
        return fieldSize(ftype)
    if isinstance(ftype, str):
        fmt, width = SCALARS[ftype]
        value = struct.unpack_from(fmt, data, offset)[0]
        out.append((name, offset, repr(float(value)) if ftype in ("f64", "f32", "date") else str(value)))
        if ftype == "date":
            out.append((name + ".local", offset, oleLocal(value)))
        return width
    raw = data[offset:offset + ftype[1]]
    if ftype[0] == "cstr":
        raw = raw.split(b"\0", 1)[0]
    out.append((name, offset, raw.hex()))
    return ftype[1]


class Fields(list):
    end = 0


def decode(layout, data, base=0):
    if not isVariable(layout) and len(data) < base + size(layout):
        raise ValueError("file of %d bytes ends inside the record at %d (%d bytes)" % (len(data), base, size(layout)))
    out, offset = Fields(), base
    for name, ftype in layout:
        offset += decodeField(name, ftype, data, offset, out)
    out.end = offset
    return out


# The calibration block: the method record, then per channel its record and 30 tables, in the
# older 670-byte form for the channels named in `oldChannels` (their marker is not 80).
def calibrationBlock(oldChannels=()):
    parts = [("Calib", CMETHOD_CALIBRATION)]
    for c in range(1, 5):
        table = CPEAK_CALIBRATION_RSLT_OLD if c in oldChannels else CPEAK_CALIBRATION_RSLT
        parts += [("Channel%d" % c, CCHANNEL_CALIBRATION)] + [("Channel%d.Tbl%d" % (c, t), table) for t in range(1, 31)]
    return [(prefix, ("record", layout)) for prefix, layout in parts]


def oldCalibrationChannels(data, base):
    """The channels of the calibration block at `base` whose marker is not 80, followed record by
    record; a channel record beyond the end counts as current."""
    old, offset = [], base + size(CMETHOD_CALIBRATION)
    marker_at = size(CCHANNEL_CALIBRATION[:12])
    for c in range(1, 5):
        current = True
        if len(data) >= offset + size(CCHANNEL_CALIBRATION):
            current = struct.unpack_from("<h", data, offset + marker_at)[0] == CALIB_CURRENT_MARKER
        if not current:
            old.append(c)
        offset += size(CCHANNEL_CALIBRATION) + 30 * size(CPEAK_CALIBRATION_RSLT if current else CPEAK_CALIBRATION_RSLT_OLD)
    return old


# The method file (.kmet): the header and six blocks, 347828 bytes with current calibration tables.
def methodFile(oldChannels=()):
    return [("Header", ("record", FILE_HEADER)), ("Method", ("record", LAYOUTS["MethodBlock"])),
            ("Events", ("record", LAYOUTS["IntegrationEventsBlock"])), ("Peaks", ("record", LAYOUTS["PeakTableBlock"])),
            ("Calibration", ("record", calibrationBlock(oldChannels))), ("Enhanced", ("record", LAYOUTS["EnhancedBlock"])),
            ("PeakExt", ("record", LAYOUTS["PeakTableExtBlock"]))]


CALIBRATION_AT = size(FILE_HEADER) + size(LAYOUTS["MethodBlock"]) + size(LAYOUTS["IntegrationEventsBlock"]) + \
    size(LAYOUTS["PeakTableBlock"])
LAYOUTS["CalibrationBlock"] = calibrationBlock()
LAYOUTS["MethodFile"] = methodFile()
# Layouts whose calibration tables follow the markers in the data.
WALKED = {
    "CalibrationBlock": lambda data, base: calibrationBlock(oldCalibrationChannels(data, base)),
    "MethodFile": lambda data, base: methodFile(oldCalibrationChannels(data, base + CALIBRATION_AT)),
}


def layoutOf(name, data, base=0):
    return WALKED[name](data, base) if name in WALKED else LAYOUTS[name]


def kindCode(name):
    for code, kname, _ in kindTable():
        if kname == name:
            return code
    raise ValueError("no file kind %s" % name)


def generatedMethodFile(oldChannels=(), version=1):
    """A method file with a distinct value in every field (Spare texts included), a current header
    (blank info text), the peak table's header words -1, 1, 1 and each calibration channel's marker:
    80, or 0 for the channels in oldChannels, whose tables take the older form."""
    layout = methodFile(oldChannels)
    data = bytearray(fillBlock(layout))
    at = {name: offset for name, offset, _ in decode(layout, bytes(data))}
    struct.pack_into("<iid", data, at["Header.FileType"], kindCode("Method"), version, 45292.5)
    data[at["Header.Info"]:at["Header.Info"] + 256] = b" " * 256
    struct.pack_into("<hhh", data, at["Peaks.Header.ExtensionFlag"], -1, 1, 1)
    for c in range(1, 5):
        struct.pack_into("<h", data, at["Calibration.Channel%d.MultiLevelCalibPoints" % c],
                         0 if c in oldChannels else CALIB_CURRENT_MARKER)
    return bytes(data)


def fillValue(ftype, k):
    """Field k's own value, as bytes."""
    if isinstance(ftype, str):
        fmt = SCALARS[ftype][0]
        value = {"bool": k + 1, "u8": 100 + k, "i16": -3000 - k, "i32": -700000 - k, "f64": -(k + 0.375) * 1e5,
                 "f32": k + 0.75}[ftype]
        return struct.pack(fmt, value)
    if isArray(ftype) or ftype[0] == "record":
        raise ValueError("fill takes flat records only")
    n = ftype[1]
    text = bytes(((k + j) % 254) + 1 for j in range(n))
    return text[:3] + b"\0" + text[4:] if n > 4 else text


def fill(layout):
    flat = [(name, t) for prefix, (_, sub) in layout for name, t in sub] if layout and layout[0][1][0] == "record" \
        else layout
    return b"".join(fillValue(t, k) for k, (_, t) in enumerate(flat))


def fillBlock(layout):
    """A block with a distinct value in every field of a fixed layout."""
    data, counter = bytearray(), [0]

    def nextValue():
        counter[0] += 1
        return counter[0]

    def put(ftype):
        if not isinstance(ftype, str) and ftype[0] == "record":
            for _, t in ftype[1]:
                put(t)
        elif isArray(ftype):
            for _ in range(ftype[1]):
                put(ftype[0])
        elif ftype in ("bool", "i16"):
            data.extend(struct.pack("<h", (nextValue() % 300) + 2))
        elif ftype == "i32":
            data.extend(struct.pack("<i", 100000 + nextValue()))
        elif ftype == "f32":
            data.extend(struct.pack("<f", nextValue() + 0.25))
        elif ftype in ("f64", "date"):
            data.extend(struct.pack("<d", nextValue() + 0.125))
        elif ftype == "u8":
            data.append(nextValue() % 256)
        else:
            start = nextValue()
            # 0x81 and 0x9D first: bytes that have no Windows-1252 character.
            pattern = bytes([0x81, 0x9D]) + bytes(0x20 + (start * 7 + k) % 0xE0 for k in range(ftype[1]))
            data.extend(pattern[:ftype[1]])

    for _, t in layout:
        put(t)
    return bytes(data)


def encode(layout, values):
    """The bytes of a fixed layout; `values` maps a field name (as decode prints it) to its value in
    decode's notation. Fields not named are zero bytes."""
    data = bytearray(size(layout))
    for name, offset, _ in decode(layout, bytes(data)):
        if name not in values or name.endswith(".local"):
            continue
        ftype = _fieldType(layout, name)
        value = values.pop(name)
        if isinstance(ftype, str):
            fmt, _ = SCALARS[ftype]
            struct.pack_into(fmt, data, offset, float(value) if ftype in ("f64", "date") else int(value))
        else:
            raw = bytes.fromhex(value)
            if len(raw) > ftype[1]:
                raise ValueError("%s holds %d bytes, not %d" % (name, ftype[1], len(raw)))
            data[offset:offset + len(raw)] = raw
    if values:
        raise ValueError("no such field: %s" % ", ".join(sorted(values)))
    return bytes(data)


def _fieldType(layout, name):
    head, _, rest = name.partition(".")
    base = head.split("[", 1)[0]
    for fname, ftype in layout:
        if fname != base:
            continue
        if not isinstance(ftype, str) and ftype[0] == "record":
            return _fieldType(ftype[1], rest)
        while isArray(ftype):
            ftype = ftype[0]
        return ftype
    raise ValueError("no such field: %s" % name)


def kindTable():
    return [(int(code, 16), name, version) for code, _, name, version in HEADER_DATA["kinds"]]


def kindName(code):
    for kcode, name, _ in kindTable():
        if kcode == code:
            return name
    return ""


def check(data, required_type, required_version):
    """The reader's header check: (verdict, type read)."""
    file_type, file_version = 0, None
    if len(data) > HEADER_DATA["typeBlockLength"]:
        file_type, file_version = struct.unpack_from("<ii", data, 0)
    name = kindName(required_type)
    if file_type != required_type:
        return "Error: file incompatible\nThis is not a %s file." % name, file_type
    if file_version > required_version:
        return ("Error: file incompatible (file version #%d)\nThe file %s was created by a newer version of %s."
                % (file_version, name, HEADER_DATA["productTitle"])), file_type
    if len(data) < HEADER_DATA["typeBlockLength"] + HEADER_DATA["infoBlockLength"]:
        return "TRUNCATED", file_type
    return "OK", file_type


# The application file: the header, then each section's records back to back (energy-meter
# components 129 bytes, 385 when their revision byte at 109 is 1; 50 of them in version 1).
KAPP_TYPE = 0x7FFF0006
KAPP_SECTIONS = [("Main", 80, 1), ("Verf", 87, 44), ("IO", 101, 20), ("Alarm", 96, 38), ("Norm", 75, 100),
                 ("EM", 268, 1), ("EMComp", None, 100), ("AnalIn", 32, 6), ("DI", 19, 16), ("TX", 77, 6),
                 ("LUI", 31, 30)]


def kappWalk(data):
    """(name, index, offset, size) of every record the file holds; a partial record ends the walk."""
    ftype, version = struct.unpack_from("<ii", data, 0)
    at, out = 272, []
    for name, rsize, count in KAPP_SECTIONS:
        if name == "EMComp" and version <= 1:
            count = 50
        for k in range(1, count + 1):
            n = rsize
            if name == "EMComp":
                if at + 129 > len(data):
                    return ftype, version, out
                n = 385 if data[at + 109] == 1 else 129
            if at + n > len(data):
                return ftype, version, out
            out.append((name, k, at, n))
            at += n
    return ftype, version, out


def generatedReport():
    """A report file with a distinct value in every field after the header; the record-set versions
    of the application's blocks are the ones that announce their later records."""
    header = struct.pack("<iid", KRSLT_TYPE, 1, 45292.5) + b" " * 256
    blocks = []
    for name, versions in (("PEKRResultsBlock", ()), ("CAnyAppSampleBlock", ((".R1.RecVersion", 1),)),
                           ("CAnyAppEMBlock", (("Root1.RecVersion", 1), ("ISO1.RecVersion", 1),
                                               ("BTU1.RecVersion", 2)))):
        data = bytearray(fillBlock(LAYOUTS[name]))
        for field, offset, _ in decode(LAYOUTS[name], bytes(data)):
            for suffix, value in versions:
                if field.endswith(suffix):
                    data[offset] = value
        blocks.append(bytes(data))
    return header + b"".join(blocks)


def generatedAppFile(version, revisions):
    """An application file with a distinct byte pattern in every record; revisions gives each
    energy-meter component's revision byte (0 or 1)."""
    data = bytearray(struct.pack("<iid", KAPP_TYPE, version, 45292.5) + b" " * 256)
    for name, rsize, count in KAPP_SECTIONS:
        if name == "EMComp":
            count = 50 if version <= 1 else 100
        for k in range(1, count + 1):
            n = rsize
            if name == "EMComp":
                n = 385 if revisions[(k - 1) % len(revisions)] == "1" else 129
            start = len(data)
            data += bytes(((start + j) * 7 + 3) % 251 for j in range(n))
            if name == "EMComp":
                data[start + 109] = int(revisions[(k - 1) % len(revisions)])
    return bytes(data)


def main(argv):
    if len(argv) >= 3 and argv[1] == "size" and argv[2] in LAYOUTS:
        print(size(LAYOUTS[argv[2]]))
        return 0
    if len(argv) in (4, 5) and argv[1] == "decode" and argv[2] in LAYOUTS:
        with open(argv[3], "rb") as f:
            data = f.read()
        base = int(argv[4]) if len(argv) == 5 else 0
        try:
            lines = decode(layoutOf(argv[2], data, base), data, base)
        except ValueError as e:
            sys.stderr.write("pcfile: %s\n" % e)
            return 1
        for name, offset, value in lines:
            print("%s\t%d\t%s" % (name, offset, value))
        return 0
    if len(argv) >= 4 and len(argv) % 2 == 0 and argv[1] == "decodeall":
        for k in range(2, len(argv), 2):
            with open(argv[k + 1], "rb") as f:
                data = f.read()
            try:
                lines = decode(LAYOUTS[argv[k]], data)
            except (ValueError, KeyError) as e:
                sys.stderr.write("pcfile: %s: %s\n" % (argv[k], e))
                return 1
            for name, offset, value in lines:
                print("%s\t%s\t%d\t%s" % (argv[k], name, offset, value))
        return 0
    if len(argv) >= 4 and argv[1] == "fill":
        for name in argv[3:]:
            data = fill(LAYOUTS[name])
            with open(os.path.join(argv[2], name + ".bin"), "wb") as f:
                f.write(data)
            for field, offset, value in decode(LAYOUTS[name], data):
                print("%s\t%s\t%d\t%s" % (name, field, offset, value))
        return 0
    pairs = list(zip(argv[2::2], argv[3::2]))
    if (len(argv) >= 4 and len(argv) % 2 == 0 and argv[1] in ("fillblocks", "decode-each")
            and all(layout in LAYOUTS and not isVariable(LAYOUTS[layout]) for layout, _ in pairs)):
        for layout, path in pairs:
            if argv[1] == "fillblocks":
                data = fillBlock(LAYOUTS[layout])
                with open(path, "wb") as f:
                    f.write(data)
            else:
                with open(path, "rb") as f:
                    data = f.read()
            try:
                lines = decode(layoutOf(layout, data), data)
            except ValueError as e:
                sys.stderr.write("pcfile: %s\n" % e)
                return 1
            for name, offset, value in lines:
                print("%s:%s\t%d\t%s" % (layout, name, offset, value))
        return 0
    if len(argv) == 4 and argv[1] == "encode" and argv[2] in LAYOUTS:
        values = {}
        for line in sys.stdin:
            if line.strip():
                parts = line.rstrip("\n").split("\t")
                values[parts[0]] = parts[-1]
        try:
            data = encode(LAYOUTS[argv[2]], values)
        except ValueError as e:
            sys.stderr.write("pcfile: %s\n" % e)
            return 1
        with open(argv[3], "wb") as f:
            f.write(data)
        return 0
    if len(argv) in (3, 4, 5) and argv[1] == "kmet":
        old = tuple(int(c) for c in argv[3].split(",") if c != "-") if len(argv) >= 4 else ()
        data = generatedMethodFile(old, int(argv[4]) if len(argv) == 5 else 1)
        with open(argv[2], "wb") as f:
            f.write(data)
        for name, offset, value in decode(methodFile(old), data):
            print("%s\t%d\t%s" % (name, offset, value))
        return 0
    if len(argv) == 3 and argv[1] == "kapp-walk":
        with open(argv[2], "rb") as f:
            ftype, version, records = kappWalk(f.read())
        print("header\t%d\t%d" % (ftype, version))
        for name, k, at, n in records:
            print("%s\t%d\t%d\t%d" % (name, k, at, n))
        return 0
    if len(argv) == 3 and argv[1] == "krslt":
        with open(argv[2], "wb") as f:
            f.write(generatedReport())
        return 0
    if len(argv) == 5 and argv[1] == "kapp":
        with open(argv[2], "wb") as f:
            f.write(generatedAppFile(int(argv[3]), argv[4]))
        return 0
    if len(argv) == 4 and argv[1] == "nonzero":
        with open(argv[2], "rb") as f:
            data = f.read()
        for offset in range(int(argv[3]), len(data)):
            if data[offset]:
                print("%d\t%02x" % (offset, data[offset]))
        return 0
    if len(argv) >= 3 and argv[1] == "members":
        with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "app_interfaces.json")) as f:
            orders = json.load(f)
        for name in argv[2:]:
            if name not in orders:
                sys.stderr.write("pcfile: no interface order of %s\n" % name)
                return 1
            for member in orders[name]:
                print("%s\t%s" % (name, member))
        return 0
    if len(argv) == 2 and argv[1] == "kinds":
        for code, name, version in kindTable():
            print("0x%08X\t%s\t%d" % (code, name, version))
        return 0
    if len(argv) >= 5 and (len(argv) - 2) % 3 == 0 and argv[1] == "check":
        for k in range(2, len(argv), 3):
            with open(argv[k], "rb") as f:
                data = f.read()
            verdict, file_type = check(data, int(argv[k + 1], 0), int(argv[k + 2], 0))
            print("%s\t0x%08X" % (verdict.replace("\n", "\\n"), file_type & 0xFFFFFFFF))
        return 0
    sys.stderr.write("pcfile: usage: pcfile.py decode LAYOUT FILE [OFFSET] | size LAYOUT | decodeall LAYOUT FILE ... | fill DIR LAYOUT ... | fillblocks LAYOUT FILE ... | decode-each LAYOUT FILE ... | encode LAYOUT FILE | kmet FILE [OLD [VERSION]] | krslt FILE | nonzero FILE FROM | members CLASS ... | kinds | "
                     "check FILE TYPE VERSION\n")
    return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
