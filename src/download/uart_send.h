#pragma once
// The serial link to the probe: find its port, open it, write and read.

class UART_send {
public:
};
