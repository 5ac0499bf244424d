// SynchronousProcess: a worker thread that serves one request at a time and
// takes strict turns with its caller through two events.
//
// The derived worker's run() does its start-up and then loops on
// WaitForRequest(), serving the one request waiting in memory that caller
// and worker share by agreement, until WaitForRequest() returns false:
//
//   void run() override {
//     StartUp();
//     while (WaitForRequest()) Serve();
//   }
//
// The caller calls Start() and then WaitForCompletion() once (it returns
// when the start-up is over); for each request it fills the shared memory,
// calls StartRequest() and WaitForCompletion(); Stop() ends the worker. At
// every moment only one of the two threads runs, so the shared memory needs
// no lock of its own.
//
// When no worker runs (not started, unable to start, or its body has ended
// or thrown), WaitForCompletion() answers false at once instead of waiting
// for ever, on this call and every later one.

#ifndef QMVLK_COMMON_SYNCHRONOUS_PROCESS_H_
#define QMVLK_COMMON_SYNCHRONOUS_PROCESS_H_

#include "common/thread.h"

namespace VLKCOMMON {

class SynchronousProcess : public Threadable {
 public:
  SynchronousProcess();
  ~SynchronousProcess() override;
  SynchronousProcess(const SynchronousProcess&) = delete;
  SynchronousProcess& operator=(const SynchronousProcess&) = delete;

  // Caller: starts the worker's body on a new thread. Returns the
  // pthread_create result (0 on success).
  int Start();

  // Caller: hands over the request waiting in the shared memory. Returns
  // the result of setting the request event.
  int StartRequest();

  // Caller: waits until the worker has finished the request (or its
  // start-up). False when the worker has failed or is gone.
  bool WaitForCompletion();

  // Caller: tells the worker to end, wakes it and joins its thread.
  void Stop();

  // Worker: hands control back to the caller and waits for the next
  // request. False once Stop() was called: the body should then return.
  virtual bool WaitForRequest();

 private:
  struct HandOver;

  HandOver* m_handOver;
};

}  // namespace VLKCOMMON

#endif  // QMVLK_COMMON_SYNCHRONOUS_PROCESS_H_
