#!/usr/bin/python3
"""A Modbus ASCII master (pymodbus) for the slave's serial tests.

Usage: modbus_ascii_master.py DEVICE SLAVE
Reads holding register 3 (one register) and registers 1-7, and prints them as 'REGS v1 v2 ...'.
Exit status 0 when both reads were answered, 1 otherwise.
"""
import sys

from pymodbus.client import ModbusSerialClient
from pymodbus.transaction import ModbusAsciiFramer


def main():
    device, slave = sys.argv[1], int(sys.argv[2])
    client = ModbusSerialClient(port=device, framer=ModbusAsciiFramer, baudrate=9600, timeout=3, retries=0)
    if not client.connect():
        print("cannot open", device)
        return 1
    try:
        one = client.read_holding_registers(3, 1, slave=slave)
        seven = client.read_holding_registers(1, 7, slave=slave)
        if one.isError() or seven.isError():
            print("error", one, seven)
            return 1
        print("REGS", " ".join(str(v) for v in one.registers + seven.registers))
        return 0
    finally:
        client.close()


if __name__ == "__main__":
    sys.exit(main())
