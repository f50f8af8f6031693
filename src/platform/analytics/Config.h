#pragma once

#include <map>
#include <string>
#include <utility>

namespace platform::analytics {

// The configuration of the analytics kit (Tapstream::Create). Each property
// is a getter p() and a setter p(value).
//
// Defaults: the automatic install event (once per installation) and open
// event (at every start) are fired; their names are empty, which stands for
// the package name followed by "-install" and "-open"; an identifier of the
// installation is collected (CollectAppSpecificHardwareId); no hardware
// identifier, no ODIN-1 value, no package name of its own (the local setting
// "TS_PACKAGENAME" or else "vorta-scanner" is reported), no global event
// parameters.
class Config {
 public:
  bool FireAutomaticInstallEvent() const { return fire_install_; }
  void FireAutomaticInstallEvent(bool value) { fire_install_ = value; }
  bool FireAutomaticOpenEvent() const { return fire_open_; }
  void FireAutomaticOpenEvent(bool value) { fire_open_ = value; }

  const std::string& InstallEventName() const { return install_name_; }
  void InstallEventName(std::string value) { install_name_ = std::move(value); }
  const std::string& OpenEventName() const { return open_name_; }
  void OpenEventName(std::string value) { open_name_ = std::move(value); }

  // Whether the kit makes up and sends an identifier of this installation
  // (kept in its own local setting).
  bool CollectAppSpecificHardwareId() const { return collect_app_hardware_id_; }
  void CollectAppSpecificHardwareId(bool value) { collect_app_hardware_id_ = value; }
  // A hardware identifier sent with every event when not empty.
  const std::string& Hardware() const { return hardware_; }
  void Hardware(std::string value) { hardware_ = std::move(value); }
  const std::string& Odin1() const { return odin1_; }
  void Odin1(std::string value) { odin1_ = std::move(value); }
  // The package name to report when the local setting "TS_PACKAGENAME" is
  // absent (empty: "vorta-scanner").
  const std::string& PackageName() const { return package_name_; }
  void PackageName(std::string value) { package_name_ = std::move(value); }

  // Parameters sent with every event.
  std::map<std::string, std::string>& GlobalEventParams() { return global_event_params_; }
  const std::map<std::string, std::string>& GlobalEventParams() const { return global_event_params_; }

 private:
  bool fire_install_ = true;
  bool fire_open_ = true;
  std::string install_name_;
  std::string open_name_;
  bool collect_app_hardware_id_ = true;
  std::string hardware_;
  std::string odin1_;
  std::string package_name_;
  std::map<std::string, std::string> global_event_params_;
};

}  // namespace platform::analytics
