#include "app/LocalServices.h"

bool LocalServices::Open(const std::string& dataDir) { return _store.Open(dataDir); }

eng::Services LocalServices::table() {
  eng::Services services;
  services.UseStore(_store);
  services.urlOpener = &_opener;
  return services;
}
