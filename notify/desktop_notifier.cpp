/*
 * Talks to the desktop's notification server over sd-bus. Connect must succeed before Show or
 * Serve: it opens the bus, subscribes to signals if asked, and records the server's abilities and
 * unique bus name. Show sends a notification and enters its id in m_waiting when it offers an
 * action. Signals queue up until Serve processes the bus; the static callbacks, given the notifier
 * as user data, then clear entries in m_waiting or set m_bServerGone, and either can end the loop.
 */
#include "notify/desktop_notifier.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

namespace hibinote {

namespace {

constexpr char kService[] = "org.freedesktop.Notifications";
constexpr char kPath[] = "/org/freedesktop/Notifications";
constexpr char kInterface[] = "org.freedesktop.Notifications";

struct CMessageFree {
  void operator()(sd_bus_message* m) const { sd_bus_message_unref(m); }
};
using CMessagePtr = std::unique_ptr<sd_bus_message, CMessageFree>;

// The bus's error message, or the system's for the error number.
std::string Reason(const sd_bus_error& error, int r) {
  if (sd_bus_error_is_set(&error) && error.message != nullptr) return error.message;
  return std::strerror(-r);
}

// One method call to the server with the bounded time; the reply or null
// with the reason.
CMessagePtr Call(sd_bus* bus, const char* member, const std::function<int(sd_bus_message*)>& fill,
                 std::string& reason) {
  sd_bus_message* raw = nullptr;
  int r = sd_bus_message_new_method_call(bus, &raw, kService, kPath, kInterface, member);
  // Ownership is taken before r is looked at, so each return below releases the message; a failed
  // creation leaves a null pointer, for which the deleter is not run.
  CMessagePtr call(raw);
  if (r >= 0 && fill) r = fill(call.get());
  if (r < 0) {
    reason = std::strerror(-r);
    return nullptr;
  }
  sd_bus_error error = SD_BUS_ERROR_NULL;
  sd_bus_message* reply = nullptr;
  r = sd_bus_call(bus, call.get(), CDesktopNotifier::kCallTimeoutUsec, &error, &reply);
  if (r == -ETIMEDOUT) {
    reason =
        "no answer within " + std::to_string(CDesktopNotifier::kCallTimeoutUsec / 1'000'000) + " seconds";
    sd_bus_error_free(&error);
    return nullptr;
  }
  if (r < 0) {
    // Reason copies the text into a string before sd_bus_error_free releases what the error holds.
    reason = Reason(error, r);
    sd_bus_error_free(&error);
    return nullptr;
  }
  sd_bus_error_free(&error);
  return CMessagePtr(reply);
}

}  // namespace

CDesktopNotifier::~CDesktopNotifier() {
  if (m_pBus != nullptr) sd_bus_flush_close_unref(m_pBus);
}

std::string CDesktopNotifier::EscapeMarkup(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  // One pass over the bytes, so the & of an entity just written is not escaped again: "a<b"
  // becomes "a&lt;b". UTF-8 sequences pass through whole, as their bytes are all above 0x7F.
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string CDesktopNotifier::Connect(const std::string& appName, const std::string& icon, bool listen) {
  m_strAppName = appName;
  m_strIcon = icon;
  int r = sd_bus_open_user(&m_pBus);
  if (r < 0) {
    m_pBus = nullptr;
    return std::string("cannot connect to the session bus (") + std::strerror(-r) + ")";
  }
  // Applies to calls made without a limit of their own, such as the match requests below; Call
  // passes the same limit itself.
  sd_bus_set_method_call_timeout(m_pBus, kCallTimeoutUsec);
  if (listen) {
    // Signals first, so that none sent after a notification appears is
    // missed; the bus handles these before any later call.
    r = sd_bus_match_signal_async(m_pBus, nullptr, nullptr, kPath, kInterface, "ActionInvoked",
                                  OnActionInvoked, nullptr, this);
    // Each later step runs only if the one before succeeded, so r still holds the first failure at
    // the check below.
    if (r >= 0) {
      r = sd_bus_match_signal_async(m_pBus, nullptr, nullptr, kPath, kInterface, "NotificationClosed",
                                    OnClosed, nullptr, this);
    }
    if (r >= 0) {
      r = sd_bus_add_match_async(
          m_pBus, nullptr,
          "type='signal',sender='org.freedesktop.DBus',interface='org.freedesktop.DBus',"
          "member='NameOwnerChanged',arg0='org.freedesktop.Notifications'",
          OnOwnerChanged, nullptr, this);
    }
    if (r < 0) return std::string("cannot listen on the session bus (") + std::strerror(-r) + ")";
  }

  std::string reason;
  // Asking the server its capabilities starts it where the bus can.
  CMessagePtr caps = Call(m_pBus, "GetCapabilities", nullptr, reason);
  if (!caps) return "no notification server on the session bus (" + reason + ")";
  char** list = nullptr;
  r = sd_bus_message_read_strv(caps.get(), &list);
  if (r < 0)
    return std::string("the notification server's answer is not understood (") + std::strerror(-r) + ")";
  for (char** cap = list; cap != nullptr && *cap != nullptr; ++cap) {
    if (std::strcmp(*cap, "actions") == 0) m_bActions = true;
    if (std::strcmp(*cap, "body-markup") == 0) m_bBodyMarkup = true;
    std::free(*cap);
  }
  std::free(list);

  // The server's own name on the bus, which its signals come from.
  const char* unique = sd_bus_message_get_sender(caps.get());
  if (unique == nullptr) return "the notification server's answer is not understood";
  m_strServer = unique;
  return std::string();
}

uint32_t CDesktopNotifier::Show(const CDesktopNotice& notice, std::string& error) {
  const std::string body = m_bBodyMarkup ? EscapeMarkup(notice.m_strBody) : notice.m_strBody;
  const bool withAction = !notice.m_strActionLabel.empty() && m_bActions;
  CMessagePtr reply = Call(
      m_pBus, "Notify",
      [&](sd_bus_message* m) {
        // The arguments must follow the order of Notify's signature, susssasa{sv}i. The zero is
        // the id to replace, meaning a new notification.
        int r = sd_bus_message_append(m, "susss", m_strAppName.c_str(), uint32_t{0}, m_strIcon.c_str(),
                                      notice.m_strSummary.c_str(), body.c_str());
        if (r < 0) return r;
        if (withAction) {
          // The count is of strings, not of actions: one action is a key and its label, so 2.
          r = sd_bus_message_append(m, "as", 2, "default", notice.m_strActionLabel.c_str());
        } else {
          r = sd_bus_message_append(m, "as", 0);
        }
        if (r < 0) return r;
        r = sd_bus_message_append(m, "a{sv}", 2, "urgency", "y", notice.m_nUrgency, "desktop-entry", "s",
                                  "hibinote");
        if (r < 0) return r;
        // -1 leaves the display time to the server.
        return sd_bus_message_append(m, "i", -1);
      },
      error);
  if (!reply) return 0;
  uint32_t id = 0;
  const int r = sd_bus_message_read(reply.get(), "u", &id);
  // 0 is Show's failure value, so a reply with that id is reported as an error too.
  if (r < 0 || id == 0) {
    error = r < 0 ? std::strerror(-r) : "the server gave no id";
    return 0;
  }
  if (withAction) m_waiting.emplace(id, true);
  return id;
}

void CDesktopNotifier::Serve(std::chrono::steady_clock::time_point deadline,
                             const std::function<void(uint32_t)>& onDefault) {
  m_fnDefault = onDefault;
  const auto open = [this] {
    return std::any_of(m_waiting.begin(), m_waiting.end(), [](const auto& entry) { return entry.second; });
  };
  while (open() && !m_bServerGone) {
    // The callbacks, and so onDefault, run inside this call. A positive result means more may be
    // queued, so the loop tests its condition again and processes on before it ever waits.
    const int r = sd_bus_process(m_pBus, nullptr);
    if (r < 0) return;  // the bus went away
    if (r > 0) continue;
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) return;
    // With 2.5 seconds left this is 2'500'000. When the wait runs out, the loop processes once
    // more and then returns at the deadline check.
    const auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline - now).count();
    if (sd_bus_wait(m_pBus, static_cast<uint64_t>(left)) < 0) return;
  }
}

// The signal matches name no sender, so signals from other programs on the same path reach the
// callbacks too. The comparison is with the unique name because that is what a message carries as
// its sender, not the well-known name.
bool CDesktopNotifier::FromServer(sd_bus_message* m) const {
  const char* sender = sd_bus_message_get_sender(m);
  return sender != nullptr && m_strServer == sender;
}

int CDesktopNotifier::OnActionInvoked(sd_bus_message* m, void* self, sd_bus_error*) {
  auto* notifier = static_cast<CDesktopNotifier*>(self);
  uint32_t id = 0;
  const char* key = nullptr;
  if (!notifier->FromServer(m) || sd_bus_message_read(m, "us", &id, &key) < 0) return 0;
  const auto found = notifier->m_waiting.find(id);
  // An id shown by another program, or shown without an action, is not in the map.
  if (found == notifier->m_waiting.end() || !found->second) return 0;
  // One action per notification: a second report of it opens nothing more.
  found->second = false;
  if (std::strcmp(key, "default") == 0 && notifier->m_fnDefault) notifier->m_fnDefault(id);
  return 0;
}

int CDesktopNotifier::OnClosed(sd_bus_message* m, void* self, sd_bus_error*) {
  auto* notifier = static_cast<CDesktopNotifier*>(self);
  uint32_t id = 0;
  uint32_t reason = 0;
  if (!notifier->FromServer(m) || sd_bus_message_read(m, "uu", &id, &reason) < 0) return 0;
  const auto found = notifier->m_waiting.find(id);
  // The entry is cleared, not erased, whatever the reason for closing; after an action it is
  // already false and this changes nothing.
  if (found != notifier->m_waiting.end()) found->second = false;
  return 0;
}

int CDesktopNotifier::OnOwnerChanged(sd_bus_message* m, void* self, sd_bus_error*) {
  auto* notifier = static_cast<CDesktopNotifier*>(self);
  const char* name = nullptr;
  const char* before = nullptr;
  const char* after = nullptr;
  if (sd_bus_message_read(m, "sss", &name, &before, &after) < 0) return 0;
  // The old owner must be the server Connect spoke to: if that was ":1.42", a change from ":1.42"
  // to anything sets the flag, while the later departure of a different server does not.
  if (std::strcmp(name, kService) == 0 && notifier->m_strServer == before) notifier->m_bServerGone = true;
  return 0;
}

}  // namespace hibinote
