// The serial port as the panel sees it: a polled port, opened by COM number,
// with a receive count, a read of everything waiting, a write, and the two
// buffer clears. The core owns this interface; serial/ implements it on
// QSerialPort and the tests implement it with a recording fake. Which port a
// number stands for, and what it is called, is the port's enumerator's to say
// (link/port_enumerator.h).
//
// A closed port answers a receive count of 0, reads nothing and writes
// nothing, so the tick and the senders never need to ask first.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "link/port_enumerator.h"

namespace orvane {

// Result of opening a port. The numbers of the two errors the port scan
// tells apart are the port control's own: 8002 and 8005.
enum class OpenResult : int {
  Ok = 0,
  NoSuchPort = 8002,        // no device stands behind this COM number
  PortInUse = 8005,         // another program holds the device
  PermissionDenied = 8010,  // the device refuses us (not in the dialout group)
  OtherError = 8020,        // anything else: wrong settings, I/O error
};

class SerialPort {
 public:
  virtual ~SerialPort() = default;

  // PortOpen := true on COM port n (1 to 16), 28800 baud 8N1, no flow control.
  virtual OpenResult Open(int comPort) = 0;
  // The same on a port given by itself rather than by its number (a device
  // path the user named). Consoles are refused as by Open; the caller makes
  // sure that the device is a terminal (IsTerminalDevice). A port that only
  // opens numbers answers NoSuchPort.
  virtual OpenResult OpenDevice(const PortIdentity& port) {
    (void)port;
    return OpenResult::NoSuchPort;
  }
  // PortOpen read.
  virtual bool IsOpen() const = 0;
  // PortOpen := false. Harmless on a closed port.
  virtual void Close() = 0;
  // InBufferCount read: bytes received and waiting; 0 when closed.
  virtual int InBufferCount() = 0;
  // Input read: every waiting byte in arrival order, removed from the port.
  virtual std::vector<std::uint8_t> Input() = 0;
  // Output := bytes. Queued for sending; returns at once. Nothing when closed.
  virtual void Output(std::span<const std::uint8_t> bytes) = 0;
  // Up to max of the waiting bytes, in arrival order, left waiting.
  virtual std::vector<std::uint8_t> Peek(std::size_t max) = 0;
  // InBufferCount := 0.
  virtual void ClearInput() = 0;
  // OutBufferCount := 0.
  virtual void ClearOutput() = 0;

  // True once after the open port failed in use (adapter pulled, read or
  // write error). The port has already closed itself when this is reported.
  virtual bool TakeFailure() = 0;
  // Waits, at most timeoutMs, for queued bytes to leave the port.
  virtual void Drain(int timeoutMs) = 0;
  // The port a number stands for now: the port list's entry and tooltip (an
  // empty device when none stands behind it).
  virtual PortIdentity Identify(int comPort) = 0;

  // A port scan opens COM 1 to 16 in a row and asks for their devices: the
  // port may take the machine's COM numbers once, at BeginScan, and use them
  // for every Open and Identify up to EndScan, rather than look afresh at
  // each call; it may also try every number at BeginScan, and then Open
  // answers what the open gave without leaving the port open. Every
  // BeginScan is followed by an EndScan.
  virtual void BeginScan() {}
  virtual void EndScan() {}

  // Called when bytes have reached the receive buffer or the open port failed
  // in use, from the event loop of a port that has one (never from inside a
  // call of this interface), so that the session takes them at once rather
  // than at its next tick, which may be long away. A port without
  // notifications never calls it; an empty hook stops it.
  // NOLINTNEXTLINE(performance-unnecessary-value-param): a sink, the ports that notify move it in
  virtual void SetArrivalHook(std::function<void()> hook) { (void)hook; }
};

}  // namespace orvane
