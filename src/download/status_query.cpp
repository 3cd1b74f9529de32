/*
 * Asks the device over an open link which slot runs, logs the exchange and hands back the decoded
 * reply; a problem found in the reply becomes an extra log line, and the report is still returned.
 */
#include "download/status_query.h"

#include "bootloader/serial_protocol.h"
#include "link/uart_send.h"

namespace pellidor {

StatusReport queryAppStatus(Link& link, LogSink& log)
{
    log.log(QStringLiteral("Get application running status.\n"), tag::normal);
    UART_send::send_data(link, protocol::kStatusQuery.bytes());
    StatusReport report = readStatusReply(UART_send::read_bytes(link, protocol::kStatusReplyBytes));
    log.log(report.message.text, report.message.tag);
    if (!report.problem.isEmpty())
        log.log(QStringLiteral("Error: ") + report.problem + QLatin1Char('\n'), tag::error);
    return report;
}

}  // namespace pellidor
