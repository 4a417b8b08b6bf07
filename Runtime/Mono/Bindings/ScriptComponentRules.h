#pragma once
// The scripting layer's answers to the component rules when a script behaviour is added: the script
// class must be a concrete, non-generic class; the new behaviour gets the class's script asset (made
// when the class has none) and its managed instance. The disallow-multiple and required-component
// attributes are asked of the managed attribute helper.
class ComponentScriptRules;

ComponentScriptRules* GetScriptComponentRules();
// Installs the rules (idempotent); the previous ones are returned.
ComponentScriptRules* InstallScriptComponentRules();
