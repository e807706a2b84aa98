#include "server/SqlConnection.h"

namespace server {

std::unique_ptr<SqlConnection> openSqlite(const std::string& path);
std::unique_ptr<SqlConnection> openPostgres(const std::string& address);

bool isPostgresAddress(const std::string& address) {
    return address.rfind("postgresql://", 0) == 0 || address.rfind("postgres://", 0) == 0;
}

std::unique_ptr<SqlConnection> openConnection(const std::string& address) {
    if (isPostgresAddress(address)) return openPostgres(address);
    return openSqlite(address);
}

std::string redactAddress(const std::string& address) {
    if (!isPostgresAddress(address)) return address;
    // postgresql://user:password@host/... and ?password=... keep the user and host only.
    std::string out = address;
    const size_t scheme = out.find("://") + 3;
    const size_t at = out.find('@', scheme);
    if (at != std::string::npos) {
        const size_t colon = out.find(':', scheme);
        if (colon != std::string::npos && colon < at) out.replace(colon, at - colon, ":***");
    }
    const size_t query = out.find('?');
    if (query != std::string::npos) {
        size_t p = out.find("password=", query);
        while (p != std::string::npos) {
            size_t end = out.find('&', p);
            if (end == std::string::npos) end = out.size();
            out.replace(p, end - p, "password=***");
            p = out.find("password=", p + 12);
        }
    }
    return out;
}

}  // namespace server
