#pragma once
// Registers the data layer's classes that others create by name (the three
// bridge objects) and the model table of the server's error body with the
// class registry. Safe to call more than once; the application calls it at
// start-up before the web kit looks bridges up.

void registerTDWDataLayerClasses();
