#pragma once
// The desktop's notification server, reached through the freedesktop
// Desktop Notifications interface on the session bus (sd-bus): asks what
// it can do, shows notifications and serves their default action.
// Every call to the server is bounded in time, so a missing or stuck
// server is reported within seconds.

#include <systemd/sd-bus.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace hibinote {

struct CDesktopNotice {
  std::string m_strSummary;
  std::string m_strBody;         // plain text; escaped here for a server that reads markup
  uint8_t m_nUrgency = 1;        // 0 low, 1 normal, 2 critical
  std::string m_strActionLabel;  // the default action's label; empty: none
};

class CDesktopNotifier {
 public:
  static constexpr uint64_t kCallTimeoutUsec = 5'000'000;

  CDesktopNotifier() = default;
  ~CDesktopNotifier();
  CDesktopNotifier(const CDesktopNotifier&) = delete;
  CDesktopNotifier& operator=(const CDesktopNotifier&) = delete;

  // Connects to the session bus and finds the server, listening for what
  // becomes of the notifications when Serve is to follow; "" or what failed.
  std::string Connect(const std::string& appName, const std::string& icon, bool listen);
  bool HasActions() const { return m_bActions; }
  bool HasBodyMarkup() const { return m_bBodyMarkup; }

  // Shows one notification; its id, or 0 with what failed in error.
  uint32_t Show(const CDesktopNotice& notice, std::string& error);

  // Until each notification shown with an action is closed or acted on,
  // the server leaves the bus, or the deadline: onDefault(id) for each
  // default action the server reports.
  void Serve(std::chrono::steady_clock::time_point deadline, const std::function<void(uint32_t)>& onDefault);

  // & < > as entities, for a server that reads the body as markup.
  static std::string EscapeMarkup(const std::string& text);

 private:
  static int OnActionInvoked(sd_bus_message* m, void* self, sd_bus_error* error);
  static int OnClosed(sd_bus_message* m, void* self, sd_bus_error* error);
  static int OnOwnerChanged(sd_bus_message* m, void* self, sd_bus_error* error);
  bool FromServer(sd_bus_message* m) const;

  sd_bus* m_pBus = nullptr;
  std::string m_strAppName;
  std::string m_strIcon;
  std::string m_strServer;  // the server's unique name on the bus
  bool m_bActions = false;
  bool m_bBodyMarkup = false;
  bool m_bServerGone = false;
  std::map<uint32_t, bool> m_waiting;  // shown with an action: id, still open
  std::function<void(uint32_t)> m_fnDefault;
};

}  // namespace hibinote
