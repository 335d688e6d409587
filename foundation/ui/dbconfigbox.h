#pragma once

// ReadDbConfig for the programs' windows: a missing dbconfig.ini is said in an error box
// (DbConfigMissingMessage) before false is returned. Throws what ReadDbConfig throws.
[[nodiscard]] bool ReadDbConfigWithMessage();
